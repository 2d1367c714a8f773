// The session's reader thread: what is typed at the terminal becomes ReadKey codes.
//
// In the background the terminal belongs to the shell: the reader does not read it
// then (and blocks SIGTTIN, so a read that races the move fails instead of stopping
// the whole program), and checks a few times a second whether the job has been
// brought back, since a plain `fg` of a running job sends no SIGCONT.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backends/posix/console_posix.h"
#include "platform/backends/posix/terminal_mode_posix.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kWaitForever = -1;
constexpr int kBackgroundCheckMs = 250;

class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_.data(), O_CLOEXEC | O_NONBLOCK) != 0) ends_ = {-1, -1};
  }
  ~Pipe() {
    for (const int fd : ends_)
      if (fd >= 0) close(fd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int Read() const { return ends_[0]; }
  int Write() const { return ends_[1]; }

 private:
  std::array<int, 2> ends_{-1, -1};
};

void Post(std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) PostTerminalKey(key);
  keys.clear();
}

}  // namespace

struct TerminalSession::State {
  ~State() {
    if (!reader.joinable()) return;
    stopping = true;
    WakeReader();  // or it is awake already, its pipe full
    reader.join();
  }

  // Empties the wake pipe; true when that was the session ending.
  bool Woken() const {
    std::array<std::uint8_t, 256> bytes{};
    while (read(wake.Read(), bytes.data(), bytes.size()) > 0) {
    }
    return stopping.load();
  }

  // Waits in the background until the job holds the terminal again; false when the
  // session ends or the terminal is gone first.
  bool AwaitForeground() const {
    pollfd watched{wake.Read(), POLLIN, 0};
    for (;;) {
      const pid_t holder = tcgetpgrp(kInput);
      if (holder < 0) return false;
      if (holder == getpgrp()) return true;
      const int ready = poll(&watched, 1, kBackgroundCheckMs);
      if (ready < 0 && errno != EINTR) return false;
      if (ready > 0 && Woken()) return false;
    }
  }

  void ReadKeys(KeyCharset charset) const {
    // A read from the background then fails with EIO; the thread's own mask is what counts.
    sigset_t backgroundRead;
    sigemptyset(&backgroundRead);
    sigaddset(&backgroundRead, SIGTTIN);
    pthread_sigmask(SIG_BLOCK, &backgroundRead, nullptr);
    TerminalKeyDecoder decoder(charset);
    std::vector<KeyCodes> keys;
    std::array<std::uint8_t, 256> bytes{};
    std::array<pollfd, 2> watched{{{kInput, POLLIN, 0}, {wake.Read(), POLLIN, 0}}};
    const int silence = static_cast<int>(kEscapeSilence.count());
    for (;;) {
      if (!InForeground()) {
        decoder.Flush(keys);
        Post(keys);
        if (!AwaitForeground()) break;
        TakeTerminal();
        continue;
      }
      const int ready = poll(watched.data(), watched.size(), decoder.Pending() ? silence : kWaitForever);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      if (ready == 0) {
        decoder.Flush(keys);
        Post(keys);
        continue;
      }
      if (watched[1].revents != 0) {
        if (Woken()) return;
        continue;  // and look where the job is now
      }
      const ssize_t count = read(kInput, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count < 0 && errno == EIO && !InForeground()) continue;  // sent to the background
      if (count <= 0) break;                                       // end of input or an error: nothing more will come
      for (ssize_t i = 0; i < count; ++i) decoder.Feed(bytes[static_cast<std::size_t>(i)], keys);
      Post(keys);
    }
    decoder.Flush(keys);
    Post(keys);
  }

  Pipe wake;
  RawMode mode{wake.Write()};
  std::atomic<bool> stopping{false};
  std::thread reader;
};

TerminalSession::TerminalSession() {
  if (isatty(kInput) == 0) return;
  auto state = std::make_unique<State>();
  if (!state->mode.Held()) return;
  KeyCharset charset;  // bytes as they are, short of memory
  try {
    charset = KeyCharsetFor(ConsoleCodeset());
  } catch (const std::bad_alloc&) {
  }
  try {
    state->reader = std::thread(&State::ReadKeys, state.get(), charset);
  } catch (const std::system_error&) {
    return;
  }
  state_ = std::move(state);
}

TerminalSession::~TerminalSession() = default;

}  // namespace platform
