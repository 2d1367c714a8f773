// The ways a connection to the X server goes wrong, handled for the whole process:
// the server lost (one line, status 1), a SIGPIPE from writing to it, and the errors
// that follow another client destroying our window.
#pragma once

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// Once, before the first connection is opened.
void InstallConnectionHandlers();

// The windows whose errors are expected once another client has destroyed the
// top-level (the child goes with it); zero to forget.
void WatchWindows(Window toplevel, Window child);
void MarkWindowsGone();

// Collects the errors of the requests sent between Begin and End instead of letting
// them end the program: End syncs and says whether any came.
void BeginErrorTrap();
bool EndErrorTrap(Display* display);

}  // namespace platform::x11
