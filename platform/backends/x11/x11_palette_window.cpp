// The PseudoColor child, made and mapped with the top-level.
#include "platform/backends/x11/x11_palette_window.h"

#include <algorithm>

#include <X11/Xutil.h>

namespace platform::x11 {

WindowResource MakePaletteWindow(Display* display, Window parent, const ChosenVisual& chosen, Colormap colormap,
                                 int width, int height) {
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // as the top-level's: we paint it all
  attributes.event_mask = ExposureMask;
  WindowResource window(
      display, XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                             static_cast<unsigned>(std::max(height, 1)), 0, chosen.depth, InputOutput, chosen.visual,
                             CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes));
  // Ours first: a screen may hold only one colormap at a time.
  Window listed[2] = {window.get(), parent};
  XSetWMColormapWindows(display, parent, listed, 2);
  XMapWindow(display, window.get());
  return window;
}

}  // namespace platform::x11
