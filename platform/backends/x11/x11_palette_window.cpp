// The PseudoColor child, made and mapped with the top-level, and resized to the
// magnified surface once the top-level's size is known.
#include "platform/backends/x11/x11_window.h"

namespace platform::x11 {

WindowResource MakePaletteWindow(Display* display, Window parent, const ChosenVisual& chosen, Colormap colormap,
                                 int width, int height) {
  WindowResource window(display, CreateWindow(display, parent, {0, 0, width, height}, chosen, colormap, ExposureMask));
  // Ours first: a screen may hold only one colormap at a time.
  Window listed[2] = {window.get(), parent};
  XSetWMColormapWindows(display, parent, listed, 2);
  XMapWindow(display, window.get());
  return window;
}

}  // namespace platform::x11
