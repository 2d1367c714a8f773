// The program and an interactive shell on pseudo-terminals, for the window tests of
// the terminal.
#include "terminal_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace wintest {
namespace {

int AnonymousFile() {
  char path[] = "/tmp/nagyito-fault-XXXXXX";
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp: " + std::string(std::strerror(errno)));
  unlink(path);
  return fd;
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::string NameOf(std::string_view entry) { return std::string(entry.substr(0, entry.find('='))); }

// The test's environment without what would lead the child elsewhere, then `extra`
// (entries with the same name replaced).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string name = NameOf(entry);
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" || name == "LC_ALL") continue;
    if (std::any_of(extra.begin(), extra.end(), [&](const std::string& x) { return NameOf(x) == name; })) continue;
    env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// `base` with the entries of `overrides` in place of those of the same name.
std::vector<std::string> Overridden(std::vector<std::string> base, const std::vector<std::string>& overrides) {
  for (const std::string& e : overrides) {
    std::erase_if(base, [&](const std::string& have) { return NameOf(have) == NameOf(e); });
    base.push_back(e);
  }
  return base;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, after the fork: what a job starts with, whatever the runner had.
void DefaultSignalsAndNoCore() {
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};  // the crash signals would dump one
  setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

std::string AwaitWindow(Xvfb& x, const std::function<bool()>& ended) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const RunResult found = RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {x.EnvDisplay()}});
    if (found.status == ExitedWith(0) && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    if (ended() || Clock::now() >= deadline) throw std::runtime_error("the program's window did not appear");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TerminalProgram::TerminalProgram(Xvfb& x, const std::vector<std::string>& extraEnv) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
  if (tcgetattr(slave_, &original_) != 0) throw std::runtime_error("tcgetattr failed");
  outFd_ = AnonymousFile();
  errFd_ = AnonymousFile();
  // Built before the fork: the child only makes system calls.
  // A UTF-8 terminal, as most are, unless the case says otherwise.
  std::vector<std::string> env = ChildEnvironment(Overridden({x.EnvDisplay(), "LC_ALL=C.UTF-8"}, extraEnv));
  std::vector<char*> envp = Pointers(env);
  std::string program = NAGYITO_PROGRAM;
  char* argv[] = {program.data(), nullptr};

  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(outFd_, STDOUT_FILENO);
    dup2(errFd_, STDERR_FILENO);
    close(slave_);
    close(master_);
    DefaultSignalsAndNoCore();
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  AwaitWindow(x, [this] { return Wait(Clock::duration::zero()).has_value(); });
}

TerminalProgram::~TerminalProgram() {
  if (!status_) {
    kill(pid_, SIGKILL);
    Wait(std::chrono::hours(1));
  }
  for (const int fd : {master_, slave_, outFd_, errFd_}) close(fd);
}

termios TerminalProgram::Mode() const {
  termios mode{};
  EXPECT_EQ(tcgetattr(slave_, &mode), 0);
  return mode;
}

void TerminalProgram::Type(const std::string& bytes) {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void TerminalProgram::Signal(int signal) { kill(pid_, signal); }

std::optional<ExitStatus> TerminalProgram::Wait(Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    const pid_t got = waitpid(pid_, &raw, WNOHANG);
    if (got == pid_)
      status_ = WIFEXITED(raw) ? ExitStatus{true, WEXITSTATUS(raw)} : ExitStatus{false, WTERMSIG(raw)};
    else if (Clock::now() >= deadline)
      break;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

std::string TerminalProgram::Stdout() const { return ReadAll(outFd_); }
std::string TerminalProgram::Stderr() const { return ReadAll(errFd_); }

std::string TerminalProgram::Report() {
  const auto status = Wait(Clock::duration::zero());
  return std::string("the program (") + (status ? Describe(*status) : "running") + ")\n--- stdout:\n" + Stdout() +
         "\n--- stderr:\n" + Stderr();
}

ShellOnATerminal::ShellOnATerminal(const std::vector<std::string>& extraEnv) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  std::vector<std::string> env = ChildEnvironment(Overridden(
      {std::string("PS1=") + kPrompt, "PS2=", "HISTFILE=/dev/null", "TERM=dumb", "LC_ALL=C.UTF-8"}, extraEnv));
  std::erase_if(env, [](const std::string& e) { return NameOf(e) == "PROMPT_COMMAND" || NameOf(e) == "BASH_ENV"; });
  std::vector<char*> envp = Pointers(env);
  std::string bash = "/bin/bash";
  std::string noRc = "--norc";
  std::string noProfile = "--noprofile";
  std::string interactive = "-i";
  char* argv[] = {bash.data(), noRc.data(), noProfile.data(), interactive.data(), nullptr};

  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave_, fd);
    close(slave_);
    close(master_);
    DefaultSignalsAndNoCore();
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
}

ShellOnATerminal::~ShellOnATerminal() {
  // A job still in the foreground goes first; bash hangs up the ones in the background.
  const pid_t foreground = ForegroundGroup();
  if (foreground > 0 && foreground != pid_) kill(-foreground, SIGKILL);
  kill(pid_, SIGHUP);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    Collect(10);  // a full terminal would keep it from ending
  }
  for (const int fd : {master_, slave_}) close(fd);
}

void ShellOnATerminal::Type(const std::string& bytes) {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void ShellOnATerminal::Collect(int timeoutMs) {
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
  }
}

const std::string& ShellOnATerminal::Output() {
  Collect(0);
  return output_;
}

std::optional<std::size_t> ShellOnATerminal::Await(const std::string& text, std::size_t from) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const std::size_t at = output_.find(text, from);
    if (at != std::string::npos) return at + text.size();
    if (Clock::now() >= deadline) return std::nullopt;
    Collect(100);
  }
}

termios ShellOnATerminal::Mode() const {
  termios mode{};
  EXPECT_EQ(tcgetattr(slave_, &mode), 0);
  return mode;
}

// The slave is not our controlling terminal; the master answers for it.
pid_t ShellOnATerminal::ForegroundGroup() const { return tcgetpgrp(master_); }

}  // namespace wintest
