// The atoms the window speaks in, asked of the server in one round trip.
#pragma once

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmPing;
  Atom netWmName, utf8String;
  Atom netWmState, netWmStateMaximizedVert, netWmStateMaximizedHorz;
  Atom netWmPid, netWmWindowType, netWmWindowTypeNormal, netWmIcon;
  Atom netSupportingWmCheck, netWorkarea;
  Atom wmColormapWindows;  // interned here so that XSetWMColormapWindows finds it cached
  Atom wmSelection;        // WM_S<screen>, owned by the screen's window manager
};

// False when the server did not answer for all of them.
bool InternAtoms(Display* display, int screen, Atoms& atoms);

}  // namespace platform::x11
