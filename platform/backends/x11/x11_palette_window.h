// On a PseudoColor screen, the picture's own window: a child at the top-left of the
// top-level, on the colormap that holds the palette, listed first in the top-level's
// WM_COLORMAP_WINDOWS. It takes only exposes, so keys pressed over it go on to the
// top-level.
#pragma once

#include "platform/backends/x11/x11_resources.h"

namespace platform::x11 {

class PaletteWindow {
 public:
  // Mapped at once; the top-level shows it when it is mapped itself.
  PaletteWindow(Display* display, Window parent, Visual* visual, int depth, Colormap colormap, int width, int height);

  Window Id() const { return window_.get(); }
  void Resize(int width, int height);

 private:
  Display* display_;
  WindowResource window_;
  int width_, height_;
};

}  // namespace platform::x11
