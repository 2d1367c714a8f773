// The terminal session on a real pseudo-terminal: the mode it sets, the keys it reads,
// and the mode it leaves behind on each way out. Every case runs in processes of its
// own, so the signals it sends never reach the test runner.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/halt.h"
#include "platform/keyboard.h"
#include "support/terminal.h"

namespace platform {
namespace {

// Only a hung case ever waits this long.
constexpr int kTimeoutMs = 20000;
constexpr auto kReapPause = std::chrono::milliseconds(10);
constexpr int kBodyFailed = 99;
constexpr int kShellFailed = 98;
constexpr char kReady = 'R';
constexpr char kDone = 'D';
constexpr char kHandlersNotRestored = 'H';

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

using wintest::SameMode;

void ExpectRaw(const termios& mode) {
  EXPECT_EQ(mode.c_lflag & ICANON, 0U) << "still line-buffered";
  EXPECT_EQ(mode.c_lflag & ECHO, 0U) << "still echoing";
  EXPECT_NE(mode.c_lflag & ISIG, 0U) << "Ctrl+C would no longer interrupt";
  EXPECT_EQ(mode.c_cc[VMIN], 1);
  EXPECT_EQ(mode.c_cc[VTIME], 0);
  EXPECT_EQ(mode.c_cc[VQUIT], _POSIX_VDISABLE) << "Ctrl+\\ would quit instead of being a key";
}

void Report(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(kBodyFailed);
    done += static_cast<std::size_t>(n);
  }
}

void Report(int fd, std::uint8_t code) { Report(fd, std::string(1, static_cast<char>(code))); }

bool WaitReadable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&watched, 1, kTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// The test's body, run in the job with standard input on the terminal; `report` is
// a pipe to the test. Returns the job's exit status.
using Body = std::function<int(int report)>;

// A pseudo-terminal with a minimal shell on it: the shell is the session leader and
// runs the body as a job in a process group of its own, in the foreground or not,
// the way a real shell runs the program. Job control (Ctrl+Z) works as it does there;
// a process group with no parent in its session would never stop.
class PtyJob {
 public:
  explicit PtyJob(const Body& body, bool foreground = true) {
    std::array<int, 2> report{};
    std::array<int, 2> events{};
    if (pipe2(report.data(), O_CLOEXEC) != 0 || pipe2(events.data(), O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    std::fflush(nullptr);  // or the children flush the runner's buffered output again
    shell_ = fork();
    if (shell_ == 0) {
      close(terminal_.Master());
      close(report[0]);
      close(events[0]);
      RunShell(body, foreground, report[1], events[1]);
    }
    close(report[1]);
    close(events[1]);
    report_ = report[0];
    events_ = events[0];
    if (shell_ < 0) {
      ADD_FAILURE() << "fork failed";
      return;
    }
    pid_t job = -1;
    if (!WaitReadable(events_) || read(events_, &job, sizeof job) != sizeof job) {
      ADD_FAILURE() << "the shell did not start its job";
      return;
    }
    job_ = job;
  }

  ~PtyJob() {
    if (job_ > 0 && !jobOver_) kill(job_, SIGKILL);
    if (shell_ > 0) ReapShell();
    for (const int fd : {report_, events_})
      if (fd >= 0) close(fd);
  }

  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  bool Started() const { return job_ > 0; }
  const termios& Original() const { return terminal_.Original(); }
  termios Mode() const { return terminal_.Mode(); }
  void Type(const std::string& bytes) { EXPECT_TRUE(terminal_.Type(bytes)); }

  void Signal(int signal) { EXPECT_EQ(kill(job_, signal), 0); }

  // `count` bytes from the job; fewer if it stops reporting.
  std::string Read(std::size_t count) {
    std::string got;
    std::array<char, 64> buffer{};
    while (got.size() < count && WaitReadable(report_)) {
      const ssize_t n = read(report_, buffer.data(), std::min(buffer.size(), count - got.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return got;
  }

  // The next change the shell saw in the job, as a waitpid status.
  std::optional<int> NextStatus() {
    int status = 0;
    if (!WaitReadable(events_) || read(events_, &status, sizeof status) != sizeof status) return std::nullopt;
    if (WIFEXITED(status) || WIFSIGNALED(status)) jobOver_ = true;
    return status;
  }

 private:
  [[noreturn]] void RunShell(const Body& body, bool foreground, int report, int events) {
    if (setsid() < 0 || ioctl(terminal_.Slave(), TIOCSCTTY, 0) != 0) _exit(kShellFailed);
    const pid_t job = fork();
    if (job == 0) {
      close(events);
      RunJob(body, foreground, report);
    }
    close(report);
    if (job < 0) _exit(kShellFailed);
    setpgid(job, job);
    if (write(events, &job, sizeof job) != sizeof job) _exit(kShellFailed);
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
        if (errno == EINTR) continue;
        _exit(kShellFailed);
      }
      if (write(events, &status, sizeof status) != sizeof status) _exit(kShellFailed);
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }

  [[noreturn]] void RunJob(const Body& body, bool foreground, int report) {
    setpgid(0, 0);
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (foreground) {
      std::signal(SIGTTOU, SIG_IGN);  // a shell hands over the terminal the same way
      tcsetpgrp(terminal_.Slave(), getpgrp());
      std::signal(SIGTTOU, SIG_DFL);
    }
    dup2(terminal_.Slave(), STDIN_FILENO);
    close(terminal_.Slave());
    const rlimit noCore{0, 0};  // SIGQUIT would dump one
    setrlimit(RLIMIT_CORE, &noCore);
    setenv("LC_ALL", "C.UTF-8", 1);
    int status = kBodyFailed;
    try {
      status = body(report);
    } catch (...) {
    }
    _exit(status);
  }

  void ReapShell() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int status = 0;
    while (waitpid(shell_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the shell did not end";
        kill(shell_, SIGKILL);
        waitpid(shell_, &status, 0);
        return;
      }
      std::this_thread::sleep_for(kReapPause);
    }
  }

  wintest::PseudoTerminal terminal_;
  int report_ = -1;
  int events_ = -1;
  pid_t shell_ = -1;
  pid_t job_ = -1;
  bool jobOver_ = false;
};

void ExpectExited(const std::optional<int>& status, int code) {
  ASSERT_TRUE(status.has_value()) << "the job did not end";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), code);
}

void ExpectKilledBy(const std::optional<int>& status, int signal) {
  ASSERT_TRUE(status.has_value()) << "the job did not end";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
  EXPECT_EQ(WTERMSIG(*status), signal);
}

// Reports every key ReadKey hands out until it is ended from outside.
int EchoKeys(int report) {
  const TerminalSession session;
  Report(report, std::string(1, kReady));
  for (;;) Report(report, ReadKey());
}

void Ignore(int) {}

TEST(TerminalSession, ReadsKeysRawAndRestoresOnReturn) {
  // Typed in one go, then a lone ESC after the rest has arrived.
  // Ctrl+\ and Ctrl+Space are keys as in the window, and Alt+X comes as ESC x.
  const std::string typed = std::string("a\r\x1b[A\x1bOP\xc3\xa1\x7f\x1c\0\x1bx", 15);
  const std::string codes = {'a', 13, 0, 72, 0, 59, static_cast<char>(0xA0), 8, 28, 0, 3, 0, 45};
  const std::size_t total = codes.size() + 1;

  PtyJob job([total](int report) {
    struct sigaction custom {};
    custom.sa_handler = Ignore;
    sigaction(SIGINT, &custom, nullptr);
    {
      const TerminalSession session;
      Report(report, std::string(1, kReady));
      for (std::size_t i = 0; i < total; ++i) Report(report, ReadKey());
    }
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    bool restored = now.sa_handler == Ignore;
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGUSR1, SIGSEGV, SIGRTMAX}) {
      sigaction(signal, nullptr, &now);
      restored = restored && now.sa_handler == SIG_DFL;
    }
    Report(report, std::string(1, restored ? kDone : kHandlersNotRestored));
    return 0;
  });
  ASSERT_TRUE(job.Started());
  ASSERT_NE(job.Original().c_lflag & ICANON, 0U) << "the terminal must start line-buffered";
  ASSERT_NE(job.Original().c_lflag & ECHO, 0U);

  ASSERT_EQ(job.Read(1), std::string(1, kReady));
  ExpectRaw(job.Mode());
  job.Type(typed);
  EXPECT_EQ(job.Read(codes.size()), codes);
  job.Type("\x1b");
  EXPECT_EQ(job.Read(1), "\x1b");
  EXPECT_EQ(job.Read(1), std::string(1, kDone));
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
  ExpectExited(job.NextStatus(), 0);
}

TEST(TerminalSession, ReadsBytesBeyondAsciiAsTheLocaleSays) {
  struct Case {
    const char* locale;
    std::string codes;  // for a typed "á"
  };
  const Case cases[] = {{"C.UTF-8", {static_cast<char>(0xA0)}},
                        {"xx_YY.utf8", {static_cast<char>(0xA0)}},  // not installed, still UTF-8
                        {"C", {static_cast<char>(0xC3), static_cast<char>(0xA1)}}};
  for (const Case& c : cases) {
    PtyJob job([&c](int report) {
      setenv("LC_ALL", c.locale, 1);
      const TerminalSession session;
      Report(report, std::string(1, kReady));
      for (std::size_t i = 0; i < c.codes.size(); ++i) Report(report, ReadKey());
      return 0;
    });
    ASSERT_TRUE(job.Started());
    ASSERT_EQ(job.Read(1), std::string(1, kReady)) << c.locale;
    job.Type("\xc3\xa1");
    EXPECT_EQ(job.Read(c.codes.size()), c.codes) << c.locale;
    ExpectExited(job.NextStatus(), 0);
  }
}

struct EndingCase {
  const char* name;
  std::string typed;  // sent by the terminal itself
  int sent;           // or sent by kill
  int expected;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EndedBySignal : public testing::TestWithParam<EndingCase> {};

TEST_P(EndedBySignal, DiesOfItWithTheTerminalRestored) {
  const EndingCase& c = GetParam();
  PtyJob job(EchoKeys);
  ASSERT_TRUE(job.Started());
  ASSERT_EQ(job.Read(1), std::string(1, kReady));
  ExpectRaw(job.Mode());
  if (c.typed.empty())
    job.Signal(c.sent);
  else
    job.Type(c.typed);
  ExpectKilledBy(job.NextStatus(), c.expected);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}

// Every signal whose default action ends the process, the real-time ones included.
std::vector<EndingCase> EndingCases() {
  static std::vector<std::string> names;  // the cases point into it
  std::vector<int> signals = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGPIPE,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGSTKFLT, SIGIO,   SIGPWR,
                              SIGABRT,   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  names.clear();
  names.reserve(signals.size() + 1);
  for (const int signal : signals) {
    const int rt = signal - SIGRTMIN;
    names.push_back(signal >= SIGRTMIN ? "Rtmin" + std::to_string(rt) : std::string("Sig") + sigabbrev_np(signal));
  }
  std::vector<EndingCase> cases = {{"TypedCtrlC", "\x03", 0, SIGINT}};
  for (std::size_t i = 0; i < signals.size(); ++i) cases.push_back({names[i].c_str(), "", signals[i], signals[i]});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TerminalSession, EndedBySignal, testing::ValuesIn(EndingCases()), CaseName<EndingCase>);

TEST(TerminalSession, CtrlBackslashIsAKeyNotAQuit) {
  PtyJob job(EchoKeys);
  ASSERT_TRUE(job.Started());
  ASSERT_EQ(job.Read(1), std::string(1, kReady));
  job.Type("\x1c\x1c");
  EXPECT_EQ(job.Read(2), "\x1c\x1c");
  job.Signal(SIGTERM);
  ExpectKilledBy(job.NextStatus(), SIGTERM);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}

#if !defined(__SANITIZE_ADDRESS__)
// Runs past the end of any stack; called through a volatile pointer so that the
// compiler keeps every frame.
int Recurse(int depth);
int (*volatile recurse)(int) = Recurse;
int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return recurse(depth + 1) + frame[0];
}

TEST(TerminalSession, StackOverflowOnTheMainThreadRestoresTheTerminal) {
  PtyJob job([](int report) {
    const TerminalSession session;
    Report(report, std::string(1, kReady));
    ReadKey();
    return Recurse(0);
  });
  ASSERT_TRUE(job.Started());
  ASSERT_EQ(job.Read(1), std::string(1, kReady));
  ExpectRaw(job.Mode());
  job.Type("x");
  ExpectKilledBy(job.NextStatus(), SIGSEGV);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}
#endif

struct ExitCase {
  const char* name;
  std::function<void()> leave;
  int status;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class EndedWithoutUnwinding : public testing::TestWithParam<ExitCase> {};

TEST_P(EndedWithoutUnwinding, LeavesTheTerminalRestored) {
  const ExitCase& c = GetParam();
  PtyJob job([&c](int report) {
    const TerminalSession session;
    Report(report, std::string(1, kReady));
    ReadKey();
    c.leave();
    return 0;
  });
  ASSERT_TRUE(job.Started());
  ASSERT_EQ(job.Read(1), std::string(1, kReady));
  ExpectRaw(job.Mode());
  job.Type("x");
  ExpectExited(job.NextStatus(), c.status);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}

INSTANTIATE_TEST_SUITE_P(TerminalSession, EndedWithoutUnwinding,
                         testing::Values(ExitCase{"Halt", [] { Halt(3); }, 3},
                                         ExitCase{"Exit", [] { std::exit(4); }, 4}),
                         CaseName<ExitCase>);

TEST(TerminalSession, SuspendRestoresAndContinueReentersRawMode) {
  PtyJob job(EchoKeys);
  ASSERT_TRUE(job.Started());
  ASSERT_EQ(job.Read(1), std::string(1, kReady));

  job.Type("\x1a");  // Ctrl+Z
  const std::optional<int> stopped = job.NextStatus();
  ASSERT_TRUE(stopped.has_value());
  ASSERT_TRUE(WIFSTOPPED(*stopped)) << "status " << *stopped;
  EXPECT_EQ(WSTOPSIG(*stopped), SIGTSTP);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));

  job.Signal(SIGCONT);
  const std::optional<int> continued = job.NextStatus();
  ASSERT_TRUE(continued.has_value());
  EXPECT_TRUE(WIFCONTINUED(*continued)) << "status " << *continued;
  // A lone key gets through only once the line discipline is raw again.
  job.Type("k");
  EXPECT_EQ(job.Read(1), "k");
  ExpectRaw(job.Mode());

  job.Type("\x1a");  // the stop handler must be back in place as well
  const std::optional<int> again = job.NextStatus();
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(WIFSTOPPED(*again)) << "status " << *again;
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
  job.Signal(SIGTERM);
  job.Signal(SIGCONT);
  std::optional<int> status = job.NextStatus();
  while (status.has_value() && WIFCONTINUED(*status)) status = job.NextStatus();
  ExpectKilledBy(status, SIGTERM);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}

TEST(TerminalSession, LeavesABackgroundTerminalAlone) {
  // Touching the mode from the background would stop the job (SIGTTOU) instead.
  PtyJob job(
      [](int report) {
        const TerminalSession session;
        Report(report, std::string(1, kReady));
        return 0;
      },
      false);
  ASSERT_TRUE(job.Started());
  EXPECT_EQ(job.Read(1), std::string(1, kReady));
  ExpectExited(job.NextStatus(), 0);
  EXPECT_TRUE(SameMode(job.Mode(), job.Original()));
}

}  // namespace
}  // namespace platform
