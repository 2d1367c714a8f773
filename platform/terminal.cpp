// Raw terminal input for the program's run: a reader thread turns what is typed into
// ReadKey codes, and every way out (return, signal, Halt, exit) puts the mode back.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/crt.h"
#include "platform/halt.h"
#include "platform/terminal_keys.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kWaitForever = -1;
constexpr std::size_t kReadChunk = 256;
constexpr std::uint8_t kStopByte = 1;

// The signals that end the process, then the job-control pair.
constexpr std::array<int, 6> kHandledSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};

// Filled in before any handler goes in and left alone while one is in: the
// handlers only read them.
termios savedMode{};
termios rawMode{};
struct sigaction stopAction {};
bool handlingStop = false;

std::atomic<bool> claimed{false};        // one session at a time
std::atomic<bool> sessionActive{false};  // the terminal's mode is ours to put back
// Handlers run on whichever thread the signal lands on, so a resume on one thread
// can overlap a stop or an ending on another: the one holding the terminal cooked
// waits for resumes in progress, and resumes give way to it.
std::atomic<int> cookedHolds{0};
std::atomic<int> resuming{0};
static_assert(std::atomic<bool>::is_always_lock_free, "read from signal handlers");
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool InForeground() { return tcgetpgrp(kInput) == getpgrp(); }

// Async-signal-safe. From the background tcsetattr would stop the process, and the
// terminal belongs to the foreground job then anyway.
void ApplyMode(const termios& mode) {
  if (InForeground()) tcsetattr(kInput, TCSANOW, &mode);
}

// For Halt and exit, which may come long after the session is over.
void RestoreIfActive() {
  if (sessionActive.load()) ApplyMode(savedMode);
}

termios RawFrom(const termios& cooked) {
  termios raw = cooked;
  // CR and LF are both Enter to the decoder; XON/XOFF would swallow Ctrl+S and Ctrl+Q.
  raw.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR | ISTRIP | IXON};
  // IEXTEN: some systems take Ctrl+V and Ctrl+O even without ICANON. ISIG stays, so
  // Ctrl+C, Ctrl+\ and Ctrl+Z still signal. Output flags stay for the console text.
  raw.c_lflag &= ~tcflag_t{ICANON | ECHO | ECHONL | IEXTEN};
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Delivers `signal` with its default action here and now: the handler blocks it.
void RaiseDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void WaitForResumes() {
  while (resuming.load() != 0) {
  }
}

// Restores the mode, and keeps it until the matching cookedHolds decrement.
void HoldCooked() {
  cookedHolds.fetch_add(1);
  WaitForResumes();
  ApplyMode(savedMode);
}

void Resume() {
  resuming.fetch_add(1);
  if (sessionActive.load() && cookedHolds.load() == 0) {
    if (handlingStop) sigaction(SIGTSTP, &stopAction, nullptr);
    ApplyMode(rawMode);
  }
  resuming.fetch_sub(1);
}

void OnEndingSignal(int signal) {
  sessionActive = false;
  HoldCooked();
  RaiseDefault(signal);
}

void OnStop(int) {
  const int savedErrno = errno;
  HoldCooked();
  // Stops here until continued. An orphaned process group is not stopped at all, and
  // then no SIGCONT follows, so resuming cannot be left to its handler alone.
  RaiseDefault(SIGTSTP);
  cookedHolds.fetch_sub(1);
  Resume();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  Resume();  // also after SIGSTOP, which no handler sees
  errno = savedErrno;
}

void PostAll(std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) PostTerminalKey(key);
  keys.clear();
}

void ReadKeys(int stopFd, bool utf8) {
  TerminalKeyDecoder decoder(utf8);
  std::vector<KeyCodes> keys;
  std::array<std::uint8_t, kReadChunk> bytes{};
  std::array<pollfd, 2> watched{{{kInput, POLLIN, 0}, {stopFd, POLLIN, 0}}};
  const int silence = static_cast<int>(kEscapeSilence.count());
  for (;;) {
    const int timeout = decoder.Pending() ? silence : kWaitForever;
    const int ready = poll(watched.data(), watched.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      decoder.Flush(keys);
      PostAll(keys);
      continue;
    }
    if (watched[1].revents != 0) return;
    const ssize_t count = read(kInput, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;  // end of input or an error: nothing more will come
    for (ssize_t i = 0; i < count; ++i) decoder.Feed(bytes[static_cast<std::size_t>(i)], keys);
    PostAll(keys);
  }
  decoder.Flush(keys);
  PostAll(keys);
}

}  // namespace

struct TerminalSession::State {
  State(int readEnd, int writeEnd) : stopRead(readEnd), stopWrite(writeEnd) {}

  void InstallHandlers() {
    struct sigaction ours {};
    sigemptyset(&ours.sa_mask);
    for (const int signal : kHandledSignals) sigaddset(&ours.sa_mask, signal);
    ours.sa_flags = SA_RESTART;  // the rest of the program need not expect EINTR
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
      const int signal = kHandledSignals[i];
      if (sigaction(signal, nullptr, &previous[i]) != 0) continue;
      // What the caller ignores (nohup, a background start) stays ignored.
      if ((previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN) continue;
      ours.sa_handler = signal == SIGTSTP   ? OnStop
                        : signal == SIGCONT ? OnContinue
                                            : OnEndingSignal;
      if (signal == SIGTSTP) {
        stopAction = ours;
        handlingStop = true;
      }
      installed[i] = sigaction(signal, &ours, nullptr) == 0;
    }
  }

  // Also undoes a constructor that got halfway.
  void Leave() {
    sessionActive = false;
    WaitForResumes();
    handlingStop = false;
    ApplyMode(savedMode);
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i)
      if (installed[i]) sigaction(kHandledSignals[i], &previous[i], nullptr);
    RemoveRelease(RestoreIfActive);
    claimed = false;
  }

  UniqueFd stopRead;
  UniqueFd stopWrite;
  std::array<struct sigaction, kHandledSignals.size()> previous{};
  std::array<bool, kHandledSignals.size()> installed{};
  std::thread reader;
};

TerminalSession::TerminalSession() {
  if (isatty(kInput) == 0 || !InForeground()) return;
  if (claimed.exchange(true)) return;
  std::array<int, 2> pipeEnds{};
  if (tcgetattr(kInput, &savedMode) != 0 || pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
    claimed = false;
    return;
  }
  auto state = std::make_unique<State>(pipeEnds[0], pipeEnds[1]);
  rawMode = RawFrom(savedMode);
  sessionActive = true;
  state->InstallHandlers();
  AddRelease(RestoreIfActive);
  // No destructors run when the display is lost and the X library calls exit.
  static std::once_flag atExitRegistered;
  std::call_once(atExitRegistered, [] { std::atexit(RestoreIfActive); });
  if (tcsetattr(kInput, TCSANOW, &rawMode) != 0) {
    state->Leave();
    return;
  }
  try {
    state->reader = std::thread(ReadKeys, state->stopRead.Get(), ConsoleIsUtf8());
  } catch (const std::system_error&) {
    state->Leave();
    return;
  }
  state_ = std::move(state);
}

TerminalSession::~TerminalSession() {
  if (!state_) return;
  while (write(state_->stopWrite.Get(), &kStopByte, sizeof kStopByte) < 0 && errno == EINTR) {
  }
  state_->reader.join();
  state_->Leave();
}

}  // namespace platform
