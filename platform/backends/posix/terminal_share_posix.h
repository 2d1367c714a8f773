// Instances of the program in one process group hold the terminal together: started
// as `a & b` from a script, both are its foreground job at once. The first to take
// the terminal saves the mode it found, for all of them; the last to let go puts that
// mode back, whichever ends first. Who else holds it is told by locks on a small
// file for the terminal and the group (in XDG_RUNTIME_DIR, else /tmp), which the
// kernel lets go for an instance that is killed.
#pragma once

#include <termios.h>

namespace platform {

// In the foreground, with `found` the terminal's mode now: the mode to put back, the
// one the first instance of this group found (`found` itself when this is the
// first, or when there is no file to share it through).
termios JoinTerminal(const termios& found);

// Calls `restore` unless other instances of the group still hold the terminal, and
// lets go of it. Async-signal-safe; later calls restore again only if the first did.
// Without a JoinTerminal it always restores.
void LeaveTerminal(void (*restore)());

// After LeaveTerminal: the next JoinTerminal starts afresh.
void ForgetTerminal();

}  // namespace platform
