// The atoms the window speaks in, asked of the server in one round trip: Xlib sends
// the requests at once and then reads the replies.
#pragma once

#include <array>
#include <bit>
#include <string>

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// In the order of the names below.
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
inline bool InternAtoms(Display* display, int screen, Atoms& atoms) {
  const std::string selection = "WM_S" + std::to_string(screen);
  // clang-format off
  std::array<const char*, sizeof(Atoms) / sizeof(Atom)> names = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING",
      "_NET_WM_NAME", "UTF8_STRING",
      "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ICON",
      "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA",
      "WM_COLORMAP_WINDOWS",
      selection.c_str()};
  // clang-format on
  std::array<Atom, names.size()> got{};
  // Xlib's signature takes char**; it only reads the names.
  if (XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, got.data()) == 0)
    return false;
  atoms = std::bit_cast<Atoms>(got);
  return true;
}

}  // namespace platform::x11
