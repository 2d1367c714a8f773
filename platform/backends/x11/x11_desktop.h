// What a new window asks of the server first: the atoms it speaks in, whether a window
// manager runs on the screen (without one nobody gives the window the focus or
// installs its colormap, and the program does so itself), the area it leaves to
// windows, and the scale the desktop asks for.
#pragma once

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
  Atom netSupportingWmCheck, netWorkarea;
  Atom wmColormapWindows;  // interned here so that XSetWMColormapWindows finds it cached
  Atom wmSelection;        // WM_S<screen>, owned by the screen's window manager
};

// In one round trip: Xlib sends the requests at once, then reads the replies. False
// when the server did not answer for all of them.
bool InternAtoms(Display* display, int screen, Atoms& atoms);

// True when the screen's WM_S<n> selection has an owner (ICCCM) or the root names a
// supporting window manager (EWMH).
bool WindowManagerRuns(Display* display, int screen, const Atoms& atoms);

// The first desktop's _NET_WORKAREA, cut to the screen; the whole screen without one.
Area WorkArea(Display* display, int screen, const Atoms& atoms);

// The Xft.dpi resource, 96 dots an inch to a step; 1 when it is not set.
int DesktopScale(Display* display);

}  // namespace platform::x11
