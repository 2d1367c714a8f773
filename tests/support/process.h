// The one way the tests, the benchmarks and the probe start other programs: with a
// chosen environment, on a pseudo-terminal or not, waited for with a deadline, and
// always ended and reaped when the object goes, also on a failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // the exit code, or the signal's number
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::string Describe(const ExitStatus& status);
inline constexpr ExitStatus ExitedWith(int code) { return {true, code}; }

using Clock = std::chrono::steady_clock;
// Long enough for a loaded, shared machine; a test that needs it has failed anyway.
inline constexpr std::chrono::seconds kPatience{20};

struct ProcessOptions {
  ProcessOptions(std::vector<std::string> a, std::vector<std::string> e = {}, int fd = -1)
      : argv(std::move(a)), env(std::move(e)), passFd(fd) {}

  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  // Applied to the test's own environment in order: "NAME=value" sets, "NAME" unsets.
  std::vector<std::string> env;
  int passFd = -1;  // when set, handed to the child as its descriptor 3
  // Handed to the child as its descriptors 3, 4, ... in this order (at most four; not
  // with passFd).
  std::vector<int> passFds;
  // When set, the child's address space is limited to this many bytes (RLIMIT_AS), and
  // it dumps no core.
  std::optional<unsigned long long> addressSpaceLimit;
  bool noCore = false;  // no core dump (RLIMIT_CORE 0)
  // Standard descriptors (0..2) the child starts with closed; Stdout() and Stderr()
  // then read nothing.
  std::vector<int> closedFds;
  // When set, a pseudo-terminal's slave: the child leads a session of its own with it
  // as the controlling terminal and as standard input, the way a terminal's shell
  // starts. With `outputToTerminal` its output goes there too, and Stdout() and
  // Stderr() read nothing.
  int terminal = -1;
  bool outputToTerminal = false;
  // SIGTERM to the child when the thread that started it ends, even by a crash.
  bool endWithParent = false;
};

class Process {
 public:
  // Standard input is /dev/null (the program must not take the test's terminal) unless
  // it runs on a terminal; standard output and error go to files read back with
  // Stdout() and Stderr().
  // Throws when the command cannot be run.
  explicit Process(ProcessOptions options);
  ~Process();  // SIGTERM to its process group, SIGKILL if it lingers, then reaped
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  const std::string& Name() const { return name_; }
  // The status once it has ended, or nothing when `timeout` passes first.
  std::optional<ExitStatus> Wait(Clock::duration timeout);
  std::optional<ExitStatus> Poll() { return Wait(Clock::duration::zero()); }
  void Signal(int signal);
  std::string Stdout() const;
  std::string Stderr() const;
  // Name, status (if ended) and both outputs, for failure messages.
  std::string Report();
  // Once it has ended: its peak resident memory in KiB.
  long PeakKiB() const { return peakKiB_; }

 private:
  void Stop();

  std::string name_;
  pid_t pid_ = -1;
  int pidFd_ = -1;  // readable once the child has ended; -1 where the kernel has none
  std::optional<ExitStatus> status_;
  long peakKiB_ = 0;
  int outFd_ = -1;
  int errFd_ = -1;
};

struct RunResult {
  std::optional<ExitStatus> status;  // nothing: it did not end in time and was killed
  std::string out;
  std::string err;
};
// Runs a short-lived command to its end.
RunResult RunToEnd(ProcessOptions options, Clock::duration timeout = kPatience);

}  // namespace wintest
