// What the desktop tells a new window: whether a window manager runs on the screen,
// the area it leaves to windows, and the scale it asks for. Without a window manager
// nobody gives the window the focus or installs its colormap, and the program does so
// itself.
#pragma once

#include "platform/backends/x11/x11_atoms.h"
#include "platform/surface.h"

namespace platform::x11 {

// True when the screen's WM_S<n> selection has an owner (ICCCM) or the root names a
// supporting window manager (EWMH).
bool WindowManagerRuns(Display* display, int screen, const Atoms& atoms);

// The first desktop's _NET_WORKAREA, cut to the screen; the whole screen without one.
Area WorkArea(Display* display, int screen, const Atoms& atoms);

// The Xft.dpi resource, 96 dots an inch to a step; 1 when it is not set.
int DesktopScale(Display* display);

}  // namespace platform::x11
