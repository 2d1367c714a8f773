// Child processes by fork and execve: everything the child needs is made before the
// fork, so that it only makes system calls (the parent may have threads). Each child
// gets a process group of its own, so that ending it also ends whatever it started.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace wintest {
namespace {

// The name is unlinked at once, so the storage goes when the last descriptor closes, however the
// test ends. A file, unlike a pipe, never fills up and blocks a child whose output nobody reads
// until later.
int AnonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/nagyito-out-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp: " + std::string(std::strerror(errno)));
  unlink(path.c_str());
  return fd;
}

// Reads from the start at an offset of its own. The child's descriptor shares its file position
// with this one, so a plain read would move the place where the child writes next. A read error
// ends the text just as the end of the file does.
std::string ReadAll(int fd) {
  std::string out;
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return out;
}

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // The '=' is part of the comparison, so a change to "LANG" removes "LANG=C" but leaves
    // "LANGUAGE=hu". Removing before adding also keeps a name from appearing twice.
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// The result points into `strings`, which must stay alive and unchanged until the exec. The null
// at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// argv[0] as execvp would find it, looked up here: the child cannot allocate.
std::string Executable(const std::string& command) {
  if (command.find('/') != std::string::npos) return command;
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // The bound is <= so that an empty last entry counts too: for "/bin:" the second round has at =
  // end = 5 and gives ".", the current directory, as an empty PATH entry means.
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    const std::string candidate = dir + "/" + command;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// Gives -1 both where the headers lack the call and where the kernel refuses it; Wait then looks
// again every 5 ms instead of polling.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

constexpr std::size_t kMaxPassFds = 4;

// What the child does between fork and execve.
struct ChildPlan {
  // Taken before the fork, so that the child can tell whether its parent is still the same one.
  pid_t parent = 0;
  const ProcessOptions* options = nullptr;
  int outFd = -1, errFd = -1;
  int devNull = -1;
  int report = -1;  // the exec's errno goes here when it fails
  const char* path = nullptr;
  char** argv = nullptr;
  char** envp = nullptr;
};

// Tells the parent why, and ends the child.
[[noreturn]] void Fail(int report) {
  // Saved first, since the write may change errno.
  const int error = errno;
  if (write(report, &error, sizeof error) < 0) {
  }
  // Not exit, which would run the parent's exit handlers in the child.
  _exit(127);
}

[[noreturn]] void RunChild(const ChildPlan& plan) {
  const ProcessOptions& o = *plan.options;
  const auto fail = [&] { Fail(plan.report); };
  if (o.endWithParent) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) fail();
    if (getppid() != plan.parent) _exit(127);  // it ended before the line above
  }
  if (o.terminal >= 0) {
    // TIOCSCTTY works only for a session leader without a terminal, hence setsid first. Both
    // branches leave the child leading a process group numbered as its pid, which Stop relies on.
    if (setsid() < 0 || ioctl(o.terminal, TIOCSCTTY, 0) != 0) fail();
  } else if (setpgid(0, 0) != 0) {
    fail();
  }
  const auto closed = [&](int fd) {
    return std::find(o.closedFds.begin(), o.closedFds.end(), fd) != o.closedFds.end();
  };
  const int in = o.terminal >= 0 ? o.terminal : plan.devNull;
  const int out = o.outputToTerminal ? o.terminal : plan.outFd;
  const int err = o.outputToTerminal ? o.terminal : plan.errFd;
  // The copies dup2 makes do not carry close-on-exec, so 0, 1 and 2 stay open in the new program
  // while the originals close.
  for (const auto& [from, to] : {std::pair{in, 0}, {out, 1}, {err, 2}}) {
    if (closed(to))
      close(to);
    else if (dup2(from, to) < 0)
      fail();
  }
  if (o.passFd == 3) {
    if (fcntl(3, F_SETFD, 0) != 0) fail();  // dup2 onto itself would keep close-on-exec
  } else if (o.passFd >= 0 && dup2(o.passFd, 3) < 0) {
    fail();
  }
  // Moved above the targets first, since a descriptor handed on may itself be one of them.
  const int count = static_cast<int>(o.passFds.size());
  // A fixed array, as nothing may be allocated here; the constructor has already refused more than
  // kMaxPassFds.
  int moved[kMaxPassFds];
  for (int i = 0; i < count; ++i)
    if ((moved[i] = fcntl(o.passFds[i], F_DUPFD_CLOEXEC, 3 + count)) < 0) fail();
  // With passFds {4, 3} the copies lie at 5 or above, then go to 3 and 4. Copying 4 straight onto
  // 3 would have lost the old 3 before its turn. The copies in between close at the exec.
  for (int i = 0; i < count; ++i)
    if (dup2(moved[i], 3 + i) < 0) fail();
  // The test process may block or ignore signals; the child starts with the defaults.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  // Ignored signals and the signal mask outlast an exec, so both are reset. The call fails for
  // SIGKILL and SIGSTOP, which cannot be changed, and that result is ignored.
  for (int s = 1; s < NSIG; ++s) sigaction(s, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (o.noCore || o.addressSpaceLimit) {
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) fail();
  }
  if (o.addressSpaceLimit) {
    // The soft and the hard limit are equal, so an unprivileged child cannot raise it again.
    const rlimit limit{*o.addressSpaceLimit, *o.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) fail();
  }
  execve(plan.path, plan.argv, plan.envp);
  // Reached only when execve fails, since on success it does not return.
  Fail(plan.report);
}

}  // namespace

std::string Describe(const ExitStatus& status) {
  return status.exited ? "exit status " + std::to_string(status.code)
                       : "signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

Process::Process(ProcessOptions options) {
  if (options.argv.empty()) throw std::invalid_argument("Process: no command");
  if (options.outputToTerminal && options.terminal < 0) throw std::invalid_argument("Process: no terminal");
  if (options.passFds.size() > kMaxPassFds || (!options.passFds.empty() && options.passFd >= 0))
    throw std::invalid_argument("Process: descriptors to hand on");
  name_ = options.argv[0];
  const std::string path = Executable(name_);
  if (path.empty()) throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(ENOENT));
  std::vector<std::string> env = Environment(options.env);
  std::vector<char*> argv = Pointers(options.argv);
  std::vector<char*> envp = Pointers(env);

  outFd_ = AnonymousFile();
  errFd_ = AnonymousFile();
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int report[2];
  if (devNull < 0 || pipe2(report, O_CLOEXEC) != 0) {
    // The destructor does not run for a constructor that throws, so what is open is closed by
    // hand.
    for (const int fd : {outFd_, errFd_, devNull})
      if (fd >= 0) close(fd);
    throw std::runtime_error("cannot start " + name_ + ": no descriptors");
  }
  const ChildPlan plan{getpid(), &options, outFd_, errFd_, devNull, report[1], path.c_str(), argv.data(), envp.data()};
  std::fflush(nullptr);  // or the child's exit would flush the parent's buffers again
  pid_ = fork();
  if (pid_ == 0) RunChild(plan);
  // Kept before the calls to close can overwrite it.
  const int forkError = errno;
  close(devNull);
  // While the parent held this end open, the read below would never see the end of the pipe.
  close(report[1]);
  int execError = 0;
  bool failed = pid_ < 0;
  if (!failed) {
    ssize_t n;
    // Blocks until the child has either started its program or given up, so a command that cannot
    // run is reported from the constructor and not as a strange exit status later.
    while ((n = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    failed = n == sizeof execError;  // nothing to read: the exec closed the pipe
  }
  close(report[0]);
  if (failed) {
    // The child has reported and is ending; without this it would stay a zombie.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(outFd_);
    close(errFd_);
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(pid_ < 0 ? forkError : execError));
  }
  // The pid cannot have passed to another process yet, because only Wait reaps the child, even if
  // it has already ended.
  pidFd_ = OpenPidFd(pid_);
}

Process::~Process() {
  Stop();
  for (const int fd : {outFd_, errFd_, pidFd_})
    if (fd >= 0) close(fd);
}

// Once the child is reaped the status is kept, and later calls return it without asking the kernel
// about a pid that is gone. A zero timeout still looks once, which is what Poll uses.
std::optional<ExitStatus> Process::Wait(Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    rusage usage{};
    // wait4 rather than waitpid, for the resource usage that holds the peak memory.
    const pid_t got = wait4(pid_, &raw, WNOHANG, &usage);
    if (got == pid_) {
      status_ = WIFEXITED(raw) ? ExitStatus{true, WEXITSTATUS(raw)} : ExitStatus{false, WTERMSIG(raw)};
      peakKiB_ = usage.ru_maxrss;
      break;
    }
    if (got < 0 && errno != EINTR) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
    // Rounded up, so that 0.4 ms left makes a poll of 1 ms and not a busy loop of polls with 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (pidFd_ >= 0) {
      pollfd ended{pidFd_, POLLIN, 0};
      // Capped so that a long timeout fits poll's int; the result is not needed, as the loop asks
      // wait4 again.
      poll(&ended, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return status_;
}

void Process::Signal(int signal) {
  // After the reaping the number may belong to another process.
  if (!status_) kill(pid_, signal);
}

void Process::Stop() {
  // The group goes too, even when its leader has already ended.
  kill(-pid_, SIGTERM);
  kill(-pid_, SIGCONT);  // a stopped process acts on SIGTERM only once it runs
  if (!Wait(std::chrono::seconds(5))) {
    kill(-pid_, SIGKILL);
    Wait(std::chrono::hours(1));  // SIGKILL cannot be refused
  }
  // Wait follows the leader alone; this ends members of the group that outlived it, such as a
  // grandchild ignoring SIGTERM.
  kill(-pid_, SIGKILL);
}

std::string Process::Stdout() const { return ReadAll(outFd_); }
std::string Process::Stderr() const { return ReadAll(errFd_); }

// Polls first, so that a child that has just ended is not described as running.
std::string Process::Report() {
  const auto status = Poll();
  return name_ + " (pid " + std::to_string(pid_) + ", " + (status ? Describe(*status) : "running") +
         ")\n--- stdout:\n" + Stdout() + "\n--- stderr:\n" + Stderr();
}

// After a timeout the outputs hold what was written so far, and the destructor then ends the
// process.
RunResult RunToEnd(ProcessOptions options, Clock::duration timeout) {
  Process process(std::move(options));
  RunResult result;
  result.status = process.Wait(timeout);
  result.out = process.Stdout();
  result.err = process.Stderr();
  return result;
}

}  // namespace wintest
