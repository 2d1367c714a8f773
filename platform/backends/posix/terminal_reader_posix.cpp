// The session's reader thread: what is typed at the terminal becomes ReadKey codes.
//
// In the background the terminal belongs to the shell: the reader does not read it
// then (and blocks SIGTTIN, so a read that races the move fails instead of stopping
// the whole program), and checks a few times a second whether the job has been
// brought back, since a plain `fg` of a running job sends no SIGCONT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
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

void Post(std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) PostTerminalKey(key);
  keys.clear();
}

}  // namespace

struct TerminalSession::State {
  ~State() {
    if (reader.joinable()) {
      stopping = true;
      WakeReader();
      reader.join();
    }
    if (held) LeaveRawMode();
    for (const int fd : wake)
      if (fd >= 0) close(fd);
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
    // Away in the background, only the first is watched.
    std::array<pollfd, 2> watched{{{wake[0], POLLIN, 0}, {kInput, POLLIN, 0}}};
    const int silence = static_cast<int>(kEscapeSilence.count());
    bool away = false;
    for (;; Post(keys)) {
      const pid_t holder = tcgetpgrp(kInput);
      if (holder < 0) break;  // the terminal is gone
      const bool wasAway = std::exchange(away, holder != getpgrp());
      if (wasAway && !away) TakeTerminal();
      if (away) decoder.Flush(keys);
      const int timeout = away ? kBackgroundCheckMs : decoder.Pending() ? silence : kWaitForever;
      const int ready = poll(watched.data(), away ? 1 : 2, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      if (ready == 0) {
        decoder.Flush(keys);
        continue;
      }
      if (watched[0].revents != 0) {
        while (read(wake[0], bytes.data(), bytes.size()) > 0) {
        }
        if (stopping) return;
        continue;  // and look where the job is now
      }
      const ssize_t count = read(kInput, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count < 0 && errno == EIO && !InForeground()) continue;  // sent to the background
      if (count <= 0) break;                                       // end of input or an error: nothing more will come
      for (ssize_t i = 0; i < count; ++i) decoder.Feed(bytes[static_cast<std::size_t>(i)], keys);
    }
    decoder.Flush(keys);
    Post(keys);
  }

  // The reader's wake pipe (read end, write end), nonblocking both.
  std::array<int, 2> wake = [] {
    std::array<int, 2> ends{};
    return pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0 ? ends : std::array<int, 2>{-1, -1};
  }();
  bool held = EnterRawMode(wake[1]);
  std::atomic<bool> stopping{false};  // set before the last wake
  std::thread reader;
};

TerminalSession::TerminalSession() {
  if (isatty(kInput) == 0) return;
  auto state = std::make_unique<State>();
  if (!state->held) return;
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
