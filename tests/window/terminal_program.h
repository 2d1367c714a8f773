// The real program on a pseudo-terminal, the way a shell in a terminal runs it: either
// started directly as the foreground job, or typed at a real interactive bash with job
// control. The test holds the terminal's other end and reads its mode.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/terminal.h"
#include "support/xvfb.h"

namespace wintest {

// The program's window on `x`, once it is mapped; throws when it does not come or
// `ended` says the program is gone.
std::string AwaitWindow(Xvfb& x, const std::function<bool()>& ended);

// The program as the foreground job of its own session on a new pseudo-terminal, with
// standard output and error in files. A UTF-8 locale unless `env` ("NAME=value", added
// to the test's own environment) says otherwise. No core files.
class TerminalProgram {
 public:
  explicit TerminalProgram(Xvfb& x, const std::vector<std::string>& env = {});

  const termios& Original() const { return terminal_.Original(); }
  termios Mode() const { return terminal_.Mode(); }
  void Type(const std::string& bytes);
  void Signal(int signal) { process_->Signal(signal); }
  std::optional<ExitStatus> Wait(Clock::duration timeout) { return process_->Wait(timeout); }
  std::string Stdout() const { return process_->Stdout(); }
  std::string Stderr() const { return process_->Stderr(); }
  std::string Report() { return process_->Report(); }

 private:
  PseudoTerminal terminal_;  // outlives the program
  std::unique_ptr<Process> process_;
};

// An interactive bash with job control on a new pseudo-terminal, its prompt a marker.
// Everything it and its jobs write to the terminal is kept.
class ShellOnATerminal {
 public:
  explicit ShellOnATerminal(const std::vector<std::string>& env);
  ~ShellOnATerminal();  // ends bash and whatever job it still has
  ShellOnATerminal(const ShellOnATerminal&) = delete;
  ShellOnATerminal& operator=(const ShellOnATerminal&) = delete;

  void Type(const std::string& bytes);
  // What the terminal has shown so far.
  const std::string& Output();
  // Waits until `text` appears in the output after `from`; its end, or nothing at the
  // deadline.
  std::optional<std::size_t> Await(const std::string& text, std::size_t from);
  // Waits for the next prompt after `from`; its end.
  std::optional<std::size_t> AwaitPrompt(std::size_t from) { return Await(kPrompt, from); }
  termios Mode() const { return terminal_.Mode(); }
  pid_t ForegroundGroup() const;
  pid_t Pid() const { return process_->Pid(); }

  static constexpr const char* kPrompt = "@@ready@@ ";

 private:
  void Collect(int timeoutMs);

  PseudoTerminal terminal_;
  std::unique_ptr<Process> process_;
  std::string output_;
};

// The program's own mode, which neither bash's line editing nor a cooked terminal has.
inline bool ProgramsRawMode(const termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO)) == 0 && mode.c_cc[VQUIT] == _POSIX_VDISABLE;
}

template <class Terminal>
::testing::AssertionResult AwaitProgramsMode(Terminal& terminal) {
  const auto deadline = Clock::now() + kPatience;
  while (!ProgramsRawMode(terminal.Mode())) {
    if (Clock::now() >= deadline) return ::testing::AssertionFailure() << "the program did not take the terminal";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace wintest
