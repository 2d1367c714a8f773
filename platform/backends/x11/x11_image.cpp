// The picture's memory: a System V segment the server attaches, removed at once so
// that it cannot outlive us, or our own memory when the server cannot attach it.
#include "platform/backends/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

bool attachRefused = false;

int OnAttachError(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

std::size_t Bytes(const XImage& image) {
  return static_cast<std::size_t>(image.bytes_per_line) * static_cast<std::size_t>(image.height);
}

// A server reached through anything but a local socket (TCP, as over ssh -X) cannot
// attach our memory: asking it would only cost round trips.
bool LocalConnection(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

}  // namespace

Image::Image(Display* display, Visual* visual, int depth, int width, int height) : display_(display) {
  const unsigned d = static_cast<unsigned>(depth);
  const unsigned w = static_cast<unsigned>(std::max(width, 1)), h = static_cast<unsigned>(std::max(height, 1));
  if (Share(visual, d, w, h)) return;
  Release();
  image_ = XCreateImage(display, visual, d, ZPixmap, 0, nullptr, w, h, BitmapPad(display), 0);
  if (image_ == nullptr) return;
  try {
    pixels_ = std::make_unique_for_overwrite<char[]>(Bytes(*image_));
  } catch (const std::bad_alloc&) {
    Release();
    return;
  }
  image_->data = pixels_.get();
}

// False where the connection is not local, the server has no MIT-SHM or cannot reach
// our memory, or the segment cannot be had.
bool Image::Share(Visual* visual, unsigned depth, unsigned width, unsigned height) {
  if (!LocalConnection(display_) || XShmQueryExtension(display_) == False) return false;
  image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &segment_, width, height);
  if (image_ == nullptr) return false;
  segment_.shmid = shmget(IPC_PRIVATE, Bytes(*image_), IPC_CREAT | 0600);
  if (segment_.shmid < 0) return false;
  void* at = shmat(segment_.shmid, nullptr, 0);
  if (reinterpret_cast<std::intptr_t>(at) == -1) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(at);
  segment_.readOnly = False;
  // The server's refusal comes as an error, caught here instead of ending the program.
  attachRefused = false;
  const XErrorHandler previous = XSetErrorHandler(OnAttachError);
  XShmAttach(display_, &segment_);
  XSync(display_, False);
  XSetErrorHandler(previous);
  shared_ = !attachRefused;
  // Attached now (or never): the segment goes with the last detach, even if we crash.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  return shared_;
}

void Image::Release() {
  if (shared_) XShmDetach(display_, &segment_);
  if (image_ != nullptr) {
    image_->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image_);
  }
  if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
  image_ = nullptr;
  segment_ = {};
  shared_ = false;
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
