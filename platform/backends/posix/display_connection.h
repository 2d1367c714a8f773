// What a connection to a display server (X11, Wayland) needs of the process on POSIX:
// a SIGPIPE from writing to a server gone a moment ago must not end the program
// before the loss is reported, the loss itself is one line and status 1, and the
// display libraries' own lines while they connect or load are not the program's.
#pragma once

namespace platform {

// Once, before the first connection: the kernel's SIGPIPE on our own behalf (SI_USER
// from our own pid) is let pass, so that the write fails and is seen; one sent by
// anyone else does what it did before.
void LetOwnPipeSignalsPass();

// Writes `line` (the lost connection's by default) on standard error and ends the
// program with status 1, without the releases that need the display. A second thread
// to get here waits for the first to end the process.
[[noreturn]] void EndDisplayLost(const char* line = nullptr);

// While it lives, standard error goes to /dev/null: a display library's lines (a
// refused connection, a plugin it cannot find) would stand before the program's own.
// The lost connection's line still goes to standard error itself. Where the
// descriptor cannot be saved it is left as it is.
class StderrHeld {
 public:
  StderrHeld();
  ~StderrHeld();
  StderrHeld(const StderrHeld&) = delete;
  StderrHeld& operator=(const StderrHeld&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace platform
