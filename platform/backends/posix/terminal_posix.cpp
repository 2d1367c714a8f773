// Raw terminal input for the program's run: a reader thread turns what is typed into
// ReadKey codes, and every way out (return, signal, Halt, exit) puts the mode back.
//
// In the background the terminal belongs to the shell: the reader does not read it
// then (and blocks SIGTTIN, so a read that races the move fails instead of stopping
// the whole program), and checks a few times a second whether the job has been
// brought back, since a plain `fg` of a running job sends no SIGCONT. The mode to
// restore is the one the terminal had when the program first held it in the
// foreground: a shell at its prompt has a line-editing mode of its own.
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
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/posix/console_posix.h"
#include "platform/backends/posix/terminal_posix_keys.h"
#include "platform/halt.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kWaitForever = -1;
constexpr std::size_t kReadChunk = 256;
constexpr std::uint8_t kStopByte = 1;
constexpr int kBackgroundCheckMs = 250;
// Enough for the handler and raise(); SIGSTKSZ is no constant in newer C libraries.
constexpr std::size_t kSignalStackSize = 64 * 1024;

// The signals whose default action ends the process, crashes among them.
constexpr std::array<int, 22> kEndingSignals{SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGPIPE,
                                             SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGSTKFLT, SIGIO,   SIGPWR,
                                             SIGABRT,   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP};

// The ending signals, the real-time ones (their numbers are known only at run
// time), then the job-control pair.
std::vector<int> HandledSignals() {
  std::vector<int> signals(kEndingSignals.begin(), kEndingSignals.end());
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  signals.push_back(SIGTSTP);
  signals.push_back(SIGCONT);
  return signals;
}

alignas(std::max_align_t) std::array<std::byte, kSignalStackSize> signalStack{};

// Filled in once, before modeSaved is set, and then only read, by handlers too.
termios savedMode{};
termios rawMode{};
struct sigaction stopAction {};
bool handlingStop = false;

std::atomic<bool> claimed{false};        // one session at a time
std::atomic<bool> sessionActive{false};  // the terminal's mode is ours to put back
std::atomic<bool> modeSaved{false};      // savedMode and rawMode are filled in
std::atomic<int> wakeWrite{-1};          // tells the reader to look at the terminal again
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

enum class Place : std::uint8_t { Foreground, Background, Gone };

Place Where() {
  const pid_t holder = tcgetpgrp(kInput);
  if (holder < 0) return Place::Gone;
  return holder == getpgrp() ? Place::Foreground : Place::Background;
}

bool InForeground() { return Where() == Place::Foreground; }

// Async-signal-safe. From the background tcsetattr would stop the process, and the
// terminal belongs to the foreground job then anyway.
void ApplyMode(const termios& mode) {
  if (modeSaved.load() && InForeground()) tcsetattr(kInput, TCSANOW, &mode);
}

// For Halt and exit, which may come long after the session is over.
void RestoreIfActive() {
  if (sessionActive.load()) ApplyMode(savedMode);
}

void WakeReader() {
  const int fd = wakeWrite.load();
  if (fd >= 0) {
    const ssize_t ignored = write(fd, &kStopByte, sizeof kStopByte);  // a full pipe is awake already
    static_cast<void>(ignored);
  }
}

termios RawFrom(const termios& cooked) {
  termios raw = cooked;
  // CR and LF are both Enter to the decoder; XON/XOFF would swallow Ctrl+S and Ctrl+Q.
  raw.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR | ISTRIP | IXON};
  // IEXTEN: some systems take Ctrl+V and Ctrl+O even without ICANON. ISIG stays, so
  // Ctrl+C and Ctrl+Z still signal. Output flags stay for the console text.
  raw.c_lflag &= ~tcflag_t{ICANON | ECHO | ECHONL | IEXTEN};
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl+\ is a key (28) here, as in the window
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
  Resume();      // also after SIGSTOP, which no handler sees
  WakeReader();  // it may have been continued into the background
  errno = savedErrno;
}

void PostAll(std::vector<KeyCodes>& keys) {
  for (const KeyCodes& key : keys) PostTerminalKey(key);
  keys.clear();
}

void Drain(int fd) {
  std::array<std::uint8_t, kReadChunk> bytes{};
  while (read(fd, bytes.data(), bytes.size()) > 0) {
  }
}

// Waits in the background until the job holds the terminal again; false when the
// session ends or the terminal is gone first.
bool AwaitForeground(int stopFd, int wakeFd) {
  std::array<pollfd, 2> watched{{{stopFd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
  for (;;) {
    const Place place = Where();
    if (place != Place::Background) return place == Place::Foreground;
    const int ready = poll(watched.data(), watched.size(), kBackgroundCheckMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && watched[0].revents != 0) return false;
    if (ready > 0 && watched[1].revents != 0) Drain(wakeFd);
  }
}

// Back in the foreground: the first time, the terminal's mode as the shell left it
// is the one to restore.
void TakeTerminal() {
  if (!modeSaved.load()) {
    termios mode{};
    if (tcgetattr(kInput, &mode) != 0) return;
    savedMode = mode;
    rawMode = RawFrom(mode);
    modeSaved = true;
  }
  Resume();
}

KeyCharset TerminalCharset() {
  try {
    return KeyCharsetFor(ConsoleCodeset());
  } catch (const std::bad_alloc&) {
    return {};  // bytes as they are
  }
}

void ReadKeys(int stopFd, int wakeFd, KeyCharset charset) {
  // A read from the background then fails with EIO; the thread's own mask is what counts.
  sigset_t backgroundRead;
  sigemptyset(&backgroundRead);
  sigaddset(&backgroundRead, SIGTTIN);
  pthread_sigmask(SIG_BLOCK, &backgroundRead, nullptr);
  TerminalKeyDecoder decoder(charset);
  std::vector<KeyCodes> keys;
  std::array<std::uint8_t, kReadChunk> bytes{};
  std::array<pollfd, 3> watched{{{kInput, POLLIN, 0}, {stopFd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
  const int silence = static_cast<int>(kEscapeSilence.count());
  for (;;) {
    if (!InForeground()) {
      decoder.Flush(keys);
      PostAll(keys);
      if (!AwaitForeground(stopFd, wakeFd)) break;
      TakeTerminal();
      continue;
    }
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
    if (watched[2].revents != 0) {
      Drain(wakeFd);
      continue;  // and look where the job is now
    }
    const ssize_t count = read(kInput, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count < 0 && errno == EIO && !InForeground()) continue;  // sent to the background
    if (count <= 0) break;                                       // end of input or an error: nothing more will come
    for (ssize_t i = 0; i < count; ++i) decoder.Feed(bytes[static_cast<std::size_t>(i)], keys);
    PostAll(keys);
  }
  decoder.Flush(keys);
  PostAll(keys);
}

}  // namespace

struct TerminalSession::State {
  State(std::array<int, 2> stop, std::array<int, 2> wake)
      : stopRead(stop[0]), stopWrite(stop[1]), wakeRead(wake[0]), wakeWrite(wake[1]) {}

  void InstallHandlers() {
    // SIGSEGV from a stack overflow needs a stack of its own to run on.
    stack_t alternate{};
    alternate.ss_sp = signalStack.data();
    alternate.ss_size = signalStack.size();
    ownStack = sigaltstack(&alternate, &previousStack) == 0;
    struct sigaction ours {};
    sigemptyset(&ours.sa_mask);
    for (const int signal : signals) sigaddset(&ours.sa_mask, signal);
    ours.sa_flags = SA_RESTART | SA_ONSTACK;  // the rest of the program need not expect EINTR
    for (std::size_t i = 0; i < signals.size(); ++i) {
      const int signal = signals[i];
      if (sigaction(signal, nullptr, &previous[i]) != 0) continue;
      // What the caller ignores (nohup, a background start) stays ignored.
      if ((previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN) continue;
      ours.sa_handler = signal == SIGTSTP ? OnStop : signal == SIGCONT ? OnContinue : OnEndingSignal;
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
    for (std::size_t i = 0; i < signals.size(); ++i)
      if (installed[i]) sigaction(signals[i], &previous[i], nullptr);
    if (ownStack) sigaltstack(&previousStack, nullptr);
    RemoveRelease(RestoreIfActive);
    platform::wakeWrite = -1;
    modeSaved = false;
    claimed = false;
  }

  UniqueFd stopRead;
  UniqueFd stopWrite;
  UniqueFd wakeRead;
  UniqueFd wakeWrite;
  const std::vector<int> signals = HandledSignals();
  std::vector<struct sigaction> previous = std::vector<struct sigaction>(signals.size());
  std::vector<bool> installed = std::vector<bool>(signals.size(), false);
  stack_t previousStack{};
  bool ownStack = false;
  std::thread reader;
};

TerminalSession::TerminalSession() {
  if (isatty(kInput) == 0) return;
  if (claimed.exchange(true)) return;
  std::array<int, 2> stopEnds{};
  std::array<int, 2> wakeEnds{};
  if (pipe2(stopEnds.data(), O_CLOEXEC) != 0) {
    claimed = false;
    return;
  }
  if (pipe2(wakeEnds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    close(stopEnds[0]);
    close(stopEnds[1]);
    claimed = false;
    return;
  }
  auto state = std::make_unique<State>(stopEnds, wakeEnds);
  // Started in the background, the mode is taken once the job is brought forward:
  // the shell at its prompt has a line-editing mode of its own.
  const bool foreground = InForeground();
  if (foreground) {
    if (tcgetattr(kInput, &savedMode) != 0) {
      claimed = false;
      return;
    }
    rawMode = RawFrom(savedMode);
    modeSaved = true;
  }
  sessionActive = true;
  platform::wakeWrite = state->wakeWrite.Get();
  state->InstallHandlers();
  AddRelease(RestoreIfActive);
  // No destructors run when the display is lost and the X library calls exit.
  static std::once_flag atExitRegistered;
  std::call_once(atExitRegistered, [] { std::atexit(RestoreIfActive); });
  if (foreground && tcsetattr(kInput, TCSANOW, &rawMode) != 0) {
    state->Leave();
    return;
  }
  try {
    state->reader = std::thread(ReadKeys, state->stopRead.Get(), state->wakeRead.Get(), TerminalCharset());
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
