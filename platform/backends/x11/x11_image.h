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
  struct Key {
    explicit Key() = default;
  };

 public:
  // Null when the memory for it cannot be had.
  static std::unique_ptr<Image> Make(Display* display, Visual* visual, int depth, int width, int height);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  PixelBuffer Buffer() const;
  const XImage& Described() const { return *image_; }
  bool Shared() const { return shared_; }
  // Sends `area` of the picture to the same place of `drawable`.
  void Put(Drawable drawable, GC gc, Area area) const;

  // Through Make only.
  Image(Key, Display* display, XImage* image, bool shared, XShmSegmentInfo segment, std::unique_ptr<char[]> pixels);

 private:
  Display* display_;
  XImage* image_;
  bool shared_;
  XShmSegmentInfo segment_;
  std::unique_ptr<char[]> pixels_;  // when not shared
};

}  // namespace platform::x11
