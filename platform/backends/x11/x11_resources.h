// Owners of the X resources the window is made of, so that each is freed once, in
// the reverse order of making, on every way out that unwinds.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A server-side resource named by an XID, freed with `Free`.
template <int (*Free)(Display*, XID)>
class Resource {
 public:
  Resource() = default;
  Resource(Display* display, XID id) : display_(display), id_(id) {}
  ~Resource() { reset(); }
  Resource(Resource&& other) noexcept : display_(other.display_), id_(std::exchange(other.id_, 0)) {}
  Resource& operator=(Resource&& other) noexcept {
    if (this != &other) {
      reset();
      display_ = other.display_;
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  XID get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_ != 0) Free(display_, std::exchange(id_, 0));
  }

 private:
  Display* display_ = nullptr;
  XID id_ = 0;
};

using WindowResource = Resource<XDestroyWindow>;
using ColormapResource = Resource<XFreeColormap>;

class GcResource {
 public:
  GcResource() = default;
  GcResource(Display* display, GC gc) : display_(display), gc_(gc) {}
  ~GcResource() { reset(); }
  GcResource(GcResource&& other) noexcept : display_(other.display_), gc_(std::exchange(other.gc_, nullptr)) {}
  GcResource& operator=(GcResource&& other) noexcept {
    if (this != &other) {
      reset();
      display_ = other.display_;
      gc_ = std::exchange(other.gc_, nullptr);
    }
    return *this;
  }
  GC get() const { return gc_; }
  explicit operator bool() const { return gc_ != nullptr; }
  void reset() {
    if (gc_ != nullptr) XFreeGC(display_, std::exchange(gc_, nullptr));
  }

 private:
  Display* display_ = nullptr;
  GC gc_ = nullptr;
};

struct ImCloser {
  void operator()(XIM im) const { XCloseIM(im); }
};
using ImPtr = std::unique_ptr<std::remove_pointer_t<XIM>, ImCloser>;

struct IcDestroyer {
  void operator()(XIC ic) const { XDestroyIC(ic); }
};
using IcPtr = std::unique_ptr<std::remove_pointer_t<XIC>, IcDestroyer>;

}  // namespace platform::x11
