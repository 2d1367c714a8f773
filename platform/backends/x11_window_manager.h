// Whether a window manager runs on an X screen: without one, nobody gives the window the
// focus or installs its colormaps, and the program does so itself.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// True when the screen's WM_S<n> selection has an owner (ICCCM) or the root names a
// supporting window manager (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRuns(Display* display, int screen);

}  // namespace platform
