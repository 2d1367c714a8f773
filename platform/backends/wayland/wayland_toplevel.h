// What the window's toplevel role (on xdg-shell, or through libdecor) reports: the
// size it was given and a close.
#pragma once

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

}  // namespace platform::wayland
