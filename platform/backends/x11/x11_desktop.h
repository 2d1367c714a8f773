// What a new window asks of the server first: the atoms it speaks in, whether a window
// manager runs on the screen (without one nobody gives the window the focus or
// installs its colormap, and the program does so itself), the area it leaves to
// windows, and the scale the desktop asks for.
#pragma once

#include <optional>

#include "platform/surface.h"

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// In the order InternAtoms names them.
struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmPing;
  Atom netWmName, utf8String;
  Atom netWmState, netWmStateMaximizedVert, netWmStateMaximizedHorz;
  Atom netWmPid, netWmWindowType, netWmWindowTypeNormal, netWmIcon;
  Atom netWorkarea, netFrameExtents;
  Atom wmColormapWindows;  // interned here so that XSetWMColormapWindows finds it cached
};

// In one round trip: Xlib sends the requests at once, then reads the replies. False
// when the server did not answer for all of them.
bool InternAtoms(Display* display, Atoms& atoms);

// True when a client redirected the root's map and configure requests as we connected:
// that is what makes it the window manager, whatever it announces (and a window
// manager that died may leave its announcements behind). Read from the connection's
// setup: no round trip.
bool WindowManagerRuns(Display* display, int screen);

// The first desktop's _NET_WORKAREA, cut to the screen; the whole screen without one.
Area WorkArea(Display* display, int screen, const Atoms& atoms);

// The client area of `window` maximized in `workArea`, within the frame its window
// manager put around it (_NET_FRAME_EXTENTS: a round trip); none without a frame's
// extents.
std::optional<Area> MaximizedClientArea(Display* display, Window window, const Atoms& atoms, Area workArea);

// The Xft.dpi resource, 96 dots an inch to a step; 1 when it is not set.
int DesktopScale(Display* display);

}  // namespace platform::x11
