// The PseudoColor child: made and mapped with the top-level, resized to the magnified
// surface once the top-level's size is known.
#include "platform/backends/x11/x11_palette_window.h"

#include <algorithm>

#include <X11/Xutil.h>

namespace platform::x11 {

PaletteWindow::PaletteWindow(Display* display, Window parent, Visual* visual, int depth, Colormap colormap, int width,
                             int height)
    : display_(display), width_(width), height_(height) {
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // as the top-level's: we paint it all
  attributes.event_mask = ExposureMask;
  window_ =
      WindowResource(display, XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                                            static_cast<unsigned>(std::max(height, 1)), 0, depth, InputOutput, visual,
                                            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes));
  // Ours first: a screen may hold only one colormap at a time.
  Window listed[2] = {window_.get(), parent};
  XSetWMColormapWindows(display, parent, listed, 2);
  XMapWindow(display, window_.get());
}

void PaletteWindow::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  XResizeWindow(display_, window_.get(), static_cast<unsigned>(std::max(width, 1)),
                static_cast<unsigned>(std::max(height, 1)));
  width_ = width;
  height_ = height;
}

}  // namespace platform::x11
