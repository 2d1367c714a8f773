// The atoms by name, the work area and a frame's extents (a round trip each), whether
// a window manager holds the root, and Xft.dpi among the resources xrdb loaded into
// the server (RESOURCE_MANAGER).
#include "platform/backends/x11/x11_desktop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "platform/scale.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

namespace platform::x11 {
namespace {

// Up to `count` 32-bit items of `window`'s `property` of `type`; how many came.
int WindowLongs(Display* display, Window window, Atom property, Atom type, long* out, int count) {
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool got = XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format, &items,
                                      &after, &data) == Success;
  int n = 0;
  if (got && data != nullptr && format == 32) {
    n = static_cast<int>(std::min<unsigned long>(items, static_cast<unsigned long>(count)));
    std::copy_n(reinterpret_cast<const long*>(data), n, out);  // Xlib hands 32-bit items as longs
  }
  if (data != nullptr) XFree(data);
  return n;
}

}  // namespace

bool InternAtoms(Display* display, Atoms& atoms) {
  // clang-format off
  std::array<const char*, sizeof(Atoms) / sizeof(Atom)> names = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING",
      "_NET_WM_NAME", "UTF8_STRING",
      "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ICON",
      "_NET_WORKAREA", "_NET_FRAME_EXTENTS",
      "WM_COLORMAP_WINDOWS"};
  // clang-format on
  std::array<Atom, names.size()> got{};
  // Xlib's signature takes char**; it only reads the names.
  if (XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, got.data()) == 0)
    return false;
  atoms = std::bit_cast<Atoms>(got);
  return true;
}

bool WindowManagerRuns(Display* display, int screen) {
  return (XEventMaskOfScreen(ScreenOfDisplay(display, screen)) & SubstructureRedirectMask) != 0;
}

Area WorkArea(Display* display, int screen, const Atoms& atoms) {
  const Area whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  long area[4] = {};
  if (WindowLongs(display, RootWindow(display, screen), atoms.netWorkarea, XA_CARDINAL, area, 4) != 4) return whole;
  const long left = std::clamp<long>(area[0], 0, whole.width), top = std::clamp<long>(area[1], 0, whole.height);
  const long right = std::clamp<long>(area[0] + area[2], left, whole.width);
  const long bottom = std::clamp<long>(area[1] + area[3], top, whole.height);
  if (right == left || bottom == top) return whole;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

std::optional<Area> MaximizedClientArea(Display* display, Window window, const Atoms& atoms, Area workArea) {
  long extents[4] = {};  // left, right, top, bottom
  if (WindowLongs(display, window, atoms.netFrameExtents, XA_CARDINAL, extents, 4) != 4) return std::nullopt;
  const long width = workArea.width - extents[0] - extents[1], height = workArea.height - extents[2] - extents[3];
  if (extents[0] < 0 || extents[1] < 0 || extents[2] < 0 || extents[3] < 0 || width <= 0 || height <= 0)
    return std::nullopt;
  return Area{static_cast<int>(workArea.x + extents[0]), static_cast<int>(workArea.y + extents[2]),
              static_cast<int>(width), static_cast<int>(height)};
}

int DesktopScale(Display* display) {
  // Read once, with the connection's set-up: no round trip.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int scale = 1;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr)
    scale = ScaleForDpi(std::strtod(value.addr, nullptr));
  XrmDestroyDatabase(database);
  return scale;
}

}  // namespace platform::x11
