// The X screen as the frame probe meets it: its pixels read back from the server, and
// keys and pointer motion sent through XTEST.
#pragma once

#include "platform/palette.h"
#include "platform/surface.h"

// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

class ProbeScreen {
 public:
  explicit ProbeScreen(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    masks_[0] = visual->red_mask;
    masks_[1] = visual->green_mask;
    masks_[2] = visual->blue_mask;
  }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  // One round trip to the server.
  platform::Rgb Pixel(int x, int y) {
    XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    const platform::Rgb c = Decode(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return c;
  }

  // How many pixels of the whole screen differ from `frame` magnified `scale` times,
  // with the strip left over black.
  long Differing(const platform::Surface& frame, int scale) {
    XImage* image = XGetImage(display_, root_, 0, 0, Width(), Height(), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long differing = 0;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        const bool inside = x / scale < frame.width && y / scale < frame.height;
        const platform::Rgb want =
            inside ? platform::DefaultPalette()[frame.At(x / scale, y / scale)] : platform::Rgb{0, 0, 0};
        differing += Decode(XGetPixel(image, x, y)) != want;
      }
    XDestroyImage(image);
    return differing;
  }

  void PressAndRelease(KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }

 private:
  // Each channel's top bits are in its mask; narrower channels are scaled up.
  platform::Rgb Decode(unsigned long pixel) const {
    std::uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
      unsigned long mask = masks_[i];
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      const unsigned long value = (pixel >> shift) & mask;
      c[i] = static_cast<std::uint8_t>(mask == 0 ? 0 : value * 255 / mask);
    }
    return {c[0], c[1], c[2]};
  }

  Display* display_;
  Window root_;
  unsigned long masks_[3];
};
