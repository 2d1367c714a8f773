// The window's toplevel role, maximized from its first commit: straight on xdg-shell
// where the compositor draws the decorations, through libdecor where it leaves them
// to the client. Either reports the size it was given and a close.
#pragma once

#include <memory>
#include <string>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

// The desktop entry's name, by which a compositor finds the program's name and icon.
inline constexpr char kAppId[] = "io.github.nagyito.Nagyito";

struct ToplevelState {
  int width = 0, height = 0;                      // the content's size, in the surface's own units
  bool configured = false;                        // a first size has come
  bool resized = false;                           // the size has changed since the first (reset by the reader)
  bool closed = false;                            // the user asked to close it
  int fallbackWidth = 640, fallbackHeight = 480;  // where the compositor leaves the size to us

  void Configure(int w, int h) {
    if (w <= 0 || h <= 0) {
      w = fallbackWidth;
      h = fallbackHeight;
    }
    if (configured && (w != width || h != height)) resized = true;
    width = w;
    height = h;
    configured = true;
  }
};

class Toplevel {
 public:
  virtual ~Toplevel() = default;
};

// With server-side decorations (xdg-decoration): null when the compositor has no shell.
std::unique_ptr<Toplevel> MakeXdgToplevel(xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations,
                                          wl_surface* surface, const std::string& title, ToplevelState& state);
// With libdecor's own: null when it cannot make the window (within `timeoutMs`).
std::unique_ptr<Toplevel> MakeLibdecorToplevel(wl_display* display, wl_surface* surface, const std::string& title,
                                               ToplevelState& state, int timeoutMs);

}  // namespace platform::wayland
