// What the window's toplevel role (on xdg-shell, or through libdecor) reports: the
// size it was given and a close.
#pragma once

namespace platform::wayland {

// The desktop entry's name, by which a compositor finds the program's name and icon.
inline constexpr char kAppId[] = "io.github.nagyito.Nagyito";

struct ToplevelState {
  int width = 0, height = 0;  // the content's size, in the surface's own units; 0 until one is given
  bool configured = false;    // a configure has come
  bool resized = false;       // the size given has changed since the first (reset by the reader)
  // A configure has been acknowledged and no commit has followed yet: the compositor
  // waits for one.
  bool acked = false;
  bool closed = false;                            // the user asked to close it
  int fallbackWidth = 640, fallbackHeight = 480;  // where the compositor leaves the size to us

  bool Sized() const { return width > 0 && height > 0; }

  // A size of 0 leaves it to us: the last one given stays.
  void Configure(int w, int h) {
    configured = true;
    acked = true;
    if (w <= 0 || h <= 0) return;
    if (Sized() && (w != width || h != height)) resized = true;
    width = w;
    height = h;
  }

  // None was given in time: ours is the fallback.
  void SettleOnFallback() {
    if (Sized()) return;
    width = fallbackWidth;
    height = fallbackHeight;
  }
};

}  // namespace platform::wayland
