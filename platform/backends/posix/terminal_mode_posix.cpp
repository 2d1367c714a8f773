#include "platform/backends/posix/terminal_mode_posix.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "platform/backends/posix/terminal_share_posix.h"
#include "platform/halt.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
// Enough for the handler and raise(); SIGSTKSZ is no constant in newer C libraries.
constexpr std::size_t kSignalStackSize = std::size_t{64} * 1024;

alignas(std::max_align_t) std::array<std::byte, kSignalStackSize> signalStack{};

// Filled in once, before modeSaved is set, and then only read, by handlers too.
termios savedMode{};
termios rawMode{};
struct sigaction stopAction {};

// What the handlers replaced, by signal number, to put back on leaving.
std::array<struct sigaction, NSIG> previous{};
std::array<bool, NSIG> installed{};
stack_t previousStack{};
bool ownStack = false;

std::atomic<bool> claimed{false};        // one session at a time
std::atomic<bool> sessionActive{false};  // the terminal's mode is ours to put back
std::atomic<bool> modeSaved{false};      // savedMode and rawMode are filled in
std::atomic<int> wakeWrite{-1};
// Handlers run on whichever thread the signal lands on, so a resume on one thread
// can overlap a stop or an ending on another: the one holding the terminal cooked
// waits for resumes in progress, and resumes give way to it.
std::atomic<int> cookedHolds{0};
std::atomic<int> resuming{0};
static_assert(std::atomic<bool>::is_always_lock_free, "read from signal handlers");
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

// Async-signal-safe. From the background tcsetattr would stop the process, and the
// terminal belongs to the foreground job then anyway.
void ApplyMode(const termios& mode) {
  if (modeSaved.load() && InForeground()) tcsetattr(kInput, TCSANOW, &mode);
}

void RestoreSaved() { ApplyMode(savedMode); }

// For Halt and exit, which may come long after the session is over.
void RestoreIfActive() {
  if (sessionActive.load()) LeaveTerminal(RestoreSaved);
}

bool SaveMode() {
  if (modeSaved.load()) return true;
  termios found{};
  if (tcgetattr(kInput, &found) != 0) return false;
  // Another instance in this process group may hold it raw already.
  savedMode = JoinTerminal(found);
  rawMode = savedMode;
  // CR and LF are both Enter to the decoder; XON/XOFF would swallow Ctrl+S and Ctrl+Q.
  rawMode.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR | ISTRIP | IXON};
  // IEXTEN: some systems take Ctrl+V and Ctrl+O even without ICANON. ISIG stays, so
  // Ctrl+C and Ctrl+Z still signal. Output flags stay for the console text.
  rawMode.c_lflag &= ~tcflag_t{ICANON | ECHO | ECHONL | IEXTEN};
  rawMode.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl+\ is a key (28) here, as in the window
  rawMode.c_cc[VMIN] = 1;
  rawMode.c_cc[VTIME] = 0;
  modeSaved = true;
  return true;
}

// Delivers `signal` with its default action here and now: the handler blocks it.
void RaiseDefault(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Restores the mode, and keeps it until the matching cookedHolds decrement; on the way
// out, only where no other instance still holds the terminal.
void HoldCooked(bool leaving) {
  cookedHolds.fetch_add(1);
  while (resuming.load() != 0) {
  }
  if (leaving)
    LeaveTerminal(RestoreSaved);
  else
    ApplyMode(savedMode);
}

void Resume() {
  resuming.fetch_add(1);
  if (sessionActive.load() && cookedHolds.load() == 0) {
    if (installed[SIGTSTP]) sigaction(SIGTSTP, &stopAction, nullptr);
    ApplyMode(rawMode);
  }
  resuming.fetch_sub(1);
}

void OnEndingSignal(int signal) {
  sessionActive = false;
  HoldCooked(true);
  RaiseDefault(signal);
}

void OnStop(int) {
  const int savedErrno = errno;
  HoldCooked(false);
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

void InstallHandlers() {
  // SIGSEGV from a stack overflow needs a stack of its own to run on.
  stack_t alternate{};
  alternate.ss_sp = signalStack.data();
  alternate.ss_size = signalStack.size();
  ownStack = sigaltstack(&alternate, &previousStack) == 0;
  // The signals whose default action ends the process (crashes among them, and the
  // real-time ones, whose numbers are known only at run time), and the job-control pair.
  struct sigaction ours {};
  sigemptyset(&ours.sa_mask);
  for (const int signal :
       {SIGINT, SIGTERM,   SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
        SIGSYS, SIGSTKFLT, SIGIO,  SIGPWR,  SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGTSTP, SIGCONT})
    sigaddset(&ours.sa_mask, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&ours.sa_mask, signal);
  ours.sa_flags = SA_RESTART | SA_ONSTACK;  // the rest of the program need not expect EINTR
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction& before = previous[signal];
    if (sigismember(&ours.sa_mask, signal) != 1 || sigaction(signal, nullptr, &before) != 0) continue;
    // What the caller ignores (nohup, a background start) stays ignored.
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    ours.sa_handler = signal == SIGTSTP ? OnStop : signal == SIGCONT ? OnContinue : OnEndingSignal;
    if (signal == SIGTSTP) stopAction = ours;
    installed[signal] = sigaction(signal, &ours, nullptr) == 0;
  }
}

}  // namespace

void LeaveRawMode() {
  sessionActive = false;
  while (resuming.load() != 0) {
  }
  LeaveTerminal(RestoreSaved);
  ForgetTerminal();
  for (int signal = 1; signal < NSIG; ++signal)
    if (std::exchange(installed[signal], false)) sigaction(signal, &previous[signal], nullptr);
  if (std::exchange(ownStack, false)) sigaltstack(&previousStack, nullptr);
  RemoveRelease(RestoreIfActive);
  wakeWrite = -1;
  modeSaved = false;
  claimed = false;
}

bool InForeground() { return tcgetpgrp(kInput) == getpgrp(); }

void TakeTerminal() {
  if (SaveMode()) Resume();
}

void WakeReader() {
  if (const int fd = wakeWrite.load(); fd >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(fd, "", 1);  // a full pipe is awake already
  }
}

bool EnterRawMode(int wakeFd) {
  if (wakeFd < 0 || claimed.exchange(true)) return false;
  // Started in the background, the mode is taken once the job is brought forward.
  const bool foreground = InForeground();
  if (foreground && !SaveMode()) {
    claimed = false;
    return false;
  }
  sessionActive = true;
  wakeWrite = wakeFd;
  InstallHandlers();
  AddRelease(RestoreIfActive);
  // No destructors run when the display is lost and the X library calls exit.
  [[maybe_unused]] static const int atExit = std::atexit(RestoreIfActive);
  if (!foreground || tcsetattr(kInput, TCSANOW, &rawMode) == 0) return true;
  LeaveRawMode();
  return false;
}

}  // namespace platform
