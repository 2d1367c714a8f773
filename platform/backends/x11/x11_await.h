// The one wait on the connection: for what the server sends, beside another descriptor.
#pragma once

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// Reads what the server has sent into Xlib's queue, waiting at most `milliseconds`
// (-1: without end) for the connection or `otherFd` to have something. A lost
// connection ends the program here (the I/O error handler). Whether `otherFd` is readable.
bool AwaitInput(Display* display, int milliseconds, int otherFd = -1);

}  // namespace platform::x11
