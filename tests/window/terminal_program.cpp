// The program and an interactive shell on pseudo-terminals, for the window tests of
// the terminal.
#include "terminal_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace wintest {
namespace {

// Nothing of the test's environment that would lead the child elsewhere; a UTF-8
// terminal, as most are, unless `extra` says otherwise.
std::vector<std::string> ChildEnvironment(std::vector<std::string> changes, const std::vector<std::string>& extra) {
  changes.insert(changes.begin(), {"DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_BACKEND", "LC_ALL", "LC_ALL=C.UTF-8"});
  changes.insert(changes.end(), extra.begin(), extra.end());
  return changes;
}

}  // namespace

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
  ProcessOptions options{{NAGYITO_PROGRAM}, ChildEnvironment({x.EnvDisplay()}, extraEnv)};
  options.terminal = terminal_.Slave();
  options.noCore = true;  // the crash signals would dump one
  process_ = std::make_unique<Process>(std::move(options));
  AwaitWindow(x, [this] { return process_->Poll().has_value(); });
}

void TerminalProgram::Type(const std::string& bytes) { EXPECT_TRUE(terminal_.Type(bytes)); }

ShellOnATerminal::ShellOnATerminal(const std::vector<std::string>& extraEnv) {
  fcntl(terminal_.Master(), F_SETFL, fcntl(terminal_.Master(), F_GETFL) | O_NONBLOCK);
  ProcessOptions options{{"/bin/bash", "--norc", "--noprofile", "-i"},
                         ChildEnvironment({"PROMPT_COMMAND", "BASH_ENV", std::string("PS1=") + kPrompt,
                                           "PS2=", "HISTFILE=/dev/null", "TERM=dumb"},
                                          extraEnv)};
  options.terminal = terminal_.Slave();
  options.outputToTerminal = true;
  options.noCore = true;
  process_ = std::make_unique<Process>(std::move(options));
}

ShellOnATerminal::~ShellOnATerminal() {
  // A job still in the foreground goes first; bash hangs up the ones in the background.
  const pid_t foreground = ForegroundGroup();
  if (foreground > 0 && foreground != Pid()) kill(-foreground, SIGKILL);
  process_->Signal(SIGHUP);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!process_->Poll()) {
    if (Clock::now() >= deadline) {
      process_->Signal(SIGKILL);
      process_->Wait(std::chrono::hours(1));
      break;
    }
    Collect(10);  // a full terminal would keep it from ending
  }
}

void ShellOnATerminal::Type(const std::string& bytes) { EXPECT_TRUE(terminal_.Type(bytes)); }

void ShellOnATerminal::Collect(int timeoutMs) {
  pollfd watched{terminal_.Master(), POLLIN, 0};
  if (poll(&watched, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal_.Master(), buffer, sizeof buffer);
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

// The slave is not our controlling terminal; the master answers for it.
pid_t ShellOnATerminal::ForegroundGroup() const { return tcgetpgrp(terminal_.Master()); }

}  // namespace wintest
