// The terminal while the program runs: when standard input is a terminal, keys typed
// there while the program is in the foreground are read unechoed and unbuffered and
// reach ReadKey; in the background it is left to the shell. Ctrl+C still interrupts.
// The terminal's mode is restored on every way out.
#pragma once

#include <memory>

namespace platform {

class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;  // null while the terminal is left alone
};

}  // namespace platform
