// The picture's memory: a System V segment the server attaches, removed at once so
// that it cannot outlive us, or our own memory when the server cannot attach it.
#include "platform/backends/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#include <new>

#include "platform/backends/x11/x11_display_lost.h"

#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

void DestroyWithoutData(XImage* image) {
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
}

// The shared picture, or null where the server has no MIT-SHM, cannot reach our memory
// (a display over the network) or the segment cannot be had.
XImage* MakeShared(Display* display, Visual* visual, int depth, unsigned width, unsigned height,
                   XShmSegmentInfo& segment) {
  if (XShmQueryExtension(display) == False) return nullptr;
  XImage* image =
      XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment, width, height);
  if (image == nullptr) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    DestroyWithoutData(image);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    DestroyWithoutData(image);
    return nullptr;
  }
  segment.readOnly = False;
  image->data = segment.shmaddr;
  BeginErrorTrap();
  XShmAttach(display, &segment);
  const bool refused = EndErrorTrap(display);
  // Attached now (or never): the segment goes with the last detach, even if we crash.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (refused) {
    shmdt(segment.shmaddr);
    DestroyWithoutData(image);
    return nullptr;
  }
  return image;
}

}  // namespace

std::unique_ptr<Image> Image::Make(Display* display, Visual* visual, int depth, int width, int height) {
  const unsigned w = static_cast<unsigned>(std::max(width, 1)), h = static_cast<unsigned>(std::max(height, 1));
  XShmSegmentInfo segment{};
  if (XImage* shared = MakeShared(display, visual, depth, w, h, segment))
    return std::make_unique<Image>(Key{}, display, shared, true, segment, nullptr);
  XImage* image =
      XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, w, h, BitmapPad(display), 0);
  if (image == nullptr) return nullptr;
  std::unique_ptr<char[]> pixels;
  try {
    pixels = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(image->bytes_per_line) *
                                                    static_cast<std::size_t>(image->height));
  } catch (const std::bad_alloc&) {
    XDestroyImage(image);
    return nullptr;
  }
  image->data = pixels.get();
  return std::make_unique<Image>(Key{}, display, image, false, XShmSegmentInfo{}, std::move(pixels));
}

Image::Image(Key, Display* display, XImage* image, bool shared, XShmSegmentInfo segment, std::unique_ptr<char[]> pixels)
    : display_(display), image_(image), shared_(shared), segment_(segment), pixels_(std::move(pixels)) {
  // Xlib's puts find the segment through the image: ours now, not the maker's copy.
  if (shared_) image_->obdata = reinterpret_cast<char*>(&segment_);
}

Image::~Image() {
  if (shared_) XShmDetach(display_, &segment_);
  DestroyWithoutData(image_);
  if (shared_) shmdt(segment_.shmaddr);
}

PixelBuffer Image::Buffer() const {
  return {reinterpret_cast<std::uint8_t*>(image_->data), image_->bytes_per_line, image_->width, image_->height,
          image_->bits_per_pixel / 8};
}

void Image::Put(Drawable drawable, GC gc, Area area) const {
  if (area.width <= 0 || area.height <= 0) return;
  const unsigned w = static_cast<unsigned>(area.width), h = static_cast<unsigned>(area.height);
  // No completion event is asked for: the next frame's writes may reach a put still
  // being read, but that put is followed by the one of the newer pixels.
  if (shared_)
    XShmPutImage(display_, drawable, gc, image_, area.x, area.y, area.x, area.y, w, h, False);
  else
    XPutImage(display_, drawable, gc, image_, area.x, area.y, area.x, area.y, w, h);
}

}  // namespace platform::x11
