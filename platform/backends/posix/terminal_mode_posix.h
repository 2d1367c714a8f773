// The terminal's raw mode while a session holds it, and the signal handlers that put
// the mode back on every way out (return, signal, Halt, exit) and take it again on a
// resume. The mode to restore is the one the terminal had when the program first held
// it in the foreground (a shell at its prompt has a line-editing mode of its own), or
// when another instance in its process group did (terminal_share_posix).
#pragma once

namespace platform {

// Raw at once in the foreground, else from the first TakeTerminal; false, with nothing
// changed, when another session holds the terminal or it cannot be had. `wakeFd` gets
// a byte whenever the program is continued, perhaps into the background.
bool EnterRawMode(int wakeFd);
// After a true EnterRawMode, exactly once.
void LeaveRawMode();

bool InForeground();
// Back in the foreground: raw again, saving the shell's mode first if not yet saved.
void TakeTerminal();
// Async-signal-safe.
void WakeReader();

}  // namespace platform
