// Child processes with posix_spawn; each gets its own process group so that ending it
// also ends whatever it started.
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace wintest {
namespace {

int AnonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/nagyito-out-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp: " + std::string(std::strerror(errno)));
  unlink(path.c_str());
  return fd;
}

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
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string Describe(const ExitStatus& status) {
  return status.exited ? "exit status " + std::to_string(status.code)
                       : "signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

Process::Process(ProcessOptions options) {
  if (options.argv.empty()) throw std::invalid_argument("Process: no command");
  name_ = options.argv[0];
  if (options.addressSpaceLimit)
    options.argv.insert(options.argv.begin(),
                        {"prlimit", "--as=" + std::to_string(*options.addressSpaceLimit), "--core=0", "--"});
  outFd_ = AnonymousFile();
  errFd_ = AnonymousFile();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const auto closed = [&](int fd) { return std::find(options.closedFds.begin(), options.closedFds.end(), fd) !=
                                           options.closedFds.end(); };
  if (closed(0)) posix_spawn_file_actions_addclose(&actions, 0);
  else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (closed(1)) posix_spawn_file_actions_addclose(&actions, 1);
  else posix_spawn_file_actions_adddup2(&actions, outFd_, 1);
  if (closed(2)) posix_spawn_file_actions_addclose(&actions, 2);
  else posix_spawn_file_actions_adddup2(&actions, errFd_, 2);
  if (options.passFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.passFd, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The test process may block or ignore signals; the child starts with the defaults.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> env = Environment(options.env);
  std::vector<char*> argv = Pointers(options.argv);
  std::vector<char*> envp = Pointers(env);
  const int error = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    close(outFd_);
    close(errFd_);
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(error));
  }
}

Process::~Process() {
  Stop();
  close(outFd_);
  close(errFd_);
}

std::optional<ExitStatus> Process::Wait(Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    const pid_t got = waitpid(pid_, &raw, WNOHANG);
    if (got == pid_) {
      status_ = WIFEXITED(raw) ? ExitStatus{true, WEXITSTATUS(raw)} : ExitStatus{false, WTERMSIG(raw)};
      break;
    }
    if (got < 0 && errno != EINTR) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void Process::Signal(int signal) {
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
  kill(-pid_, SIGKILL);
}

std::string Process::Stdout() const { return ReadAll(outFd_); }
std::string Process::Stderr() const { return ReadAll(errFd_); }

std::string Process::Report() {
  const auto status = Poll();
  return name_ + " (pid " + std::to_string(pid_) + ", " + (status ? Describe(*status) : "running") +
         ")\n--- stdout:\n" + Stdout() + "\n--- stderr:\n" + Stderr();
}

RunResult RunToEnd(ProcessOptions options, Clock::duration timeout) {
  Process process(std::move(options));
  RunResult result;
  result.status = process.Wait(timeout);
  result.out = process.Stdout();
  result.err = process.Stderr();
  return result;
}

}  // namespace wintest
