// The window's picture in the server's pixel format: one XImage, in memory shared
// with the server (MIT-SHM) where it can attach it, else in our own memory and sent
// over the connection.
#pragma once

#include <memory>

#include "platform/magnify.h"
#include "platform/surface.h"

// Last: their macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace platform::x11 {

class Image {
 public:
  // Valid() says whether the memory for it could be had.
  Image(Display* display, Visual* visual, int depth, int width, int height);
  ~Image() { Release(); }
  Image(const Image&) = delete;  // Xlib's puts find the segment by its address
  Image& operator=(const Image&) = delete;

  bool Valid() const { return image_ != nullptr; }
  PixelBuffer Buffer() const;
  const XImage& Described() const { return *image_; }
  // Sends `area` of the picture to the same place of `drawable`.
  void Put(Drawable drawable, GC gc, Area area) const;

 private:
  bool Share(Visual* visual, unsigned depth, unsigned width, unsigned height);
  void Release();

  Display* display_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool shared_ = false;
  std::unique_ptr<char[]> pixels_;  // when not shared
};

}  // namespace platform::x11
