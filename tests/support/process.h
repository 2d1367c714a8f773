// Child processes for the window tests: started with a chosen environment, waited for
// with a deadline, and always ended and reaped when the object goes, also on a failure.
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
  // When set, the child's address space is limited to this many bytes (RLIMIT_AS), and
  // it dumps no core; it runs under prlimit(1), which execs it in the same process.
  std::optional<unsigned long long> addressSpaceLimit;
  // Standard descriptors (0..2) the child starts with closed; Stdout() and Stderr()
  // then read nothing.
  std::vector<int> closedFds;
};

class Process {
 public:
  // Standard input is /dev/null (the program must not take the test's terminal);
  // standard output and error go to files read back with Stdout() and Stderr().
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

 private:
  void Stop();

  std::string name_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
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
