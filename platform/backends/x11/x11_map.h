// Mapping the top-level and waiting until the window manager has placed it.
#pragma once

#include <atomic>

#include "platform/backends/x11/x11_desktop.h"
#include "platform/surface.h"

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// Where the window manager left the window: its client area's size, and whether it
// was mapped at all.
struct Placed {
  bool mapped = false;
  int width = 0, height = 0;
};

// A window manager that is still starting may drop the request to map: so the window
// is asked for again while it does not show, and given up on after a while (it shows
// whenever it is mapped). A window manager may also map the window at one size and
// maximize it a moment later (the work area first, then the client area within its
// frame): so once mapped, the window is watched until it has the size maximizing gives
// within its frame's extents, or, where that is not known or not given, until its
// size has stood still for a while. Without a window manager no one else resizes it,
// and it is not watched.
// Its sizes are taken from the queue; other events stay there.
// `gone` is set when the window is destroyed meanwhile (another client's doing), and
// ends the wait when the error handler sets it.
// Without a window manager the window has been asked to map already.
Placed MapAndAwait(Display* display, Window window, Area place, bool managed, std::atomic<bool>& gone,
                   const Atoms& atoms);

}  // namespace platform::x11
