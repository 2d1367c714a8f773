// The terminal's raw mode while a session holds it, and the signal handlers that put
// the mode back on every way out (return, signal, Halt, exit) and take it again on a
// resume. The mode to restore is the one the terminal had when the program first held
// it in the foreground: a shell at its prompt has a line-editing mode of its own.
#pragma once

namespace platform {

bool InForeground();

// Back in the foreground: raw again, saving the shell's mode first if not yet saved.
void TakeTerminal();

// One at a time. `wakeFd` gets a byte whenever the program is continued, perhaps into
// the background.
class RawMode {
 public:
  explicit RawMode(int wakeFd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

// Async-signal-safe.
void WakeReader();

}  // namespace platform
