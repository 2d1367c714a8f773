// Owners of the X resources the window is made of, so that each is freed once, in
// the reverse order of making, on every way out that unwinds.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// A client-side object that Xlib allocated, freed with `Free`.
template <auto Free>
struct Freer {
  void operator()(auto* object) const { Free(object); }
};
template <typename Pointer, auto Free>
using Owned = std::unique_ptr<std::remove_pointer_t<Pointer>, Freer<Free>>;
using DisplayPtr = Owned<Display*, XCloseDisplay>;
using ImPtr = Owned<XIM, XCloseIM>;
using IcPtr = Owned<XIC, XDestroyIC>;

// A resource of the server's (an XID, or a GC), freed with `Free`.
template <typename Handle, auto Free>
class Resource {
 public:
  Resource() = default;
  Resource(Display* display, Handle handle) : display_(display), handle_(handle) {}
  ~Resource() {
    if (handle_ != Handle{}) Free(display_, handle_);
  }
  Resource(Resource&& other) noexcept : display_(other.display_), handle_(std::exchange(other.handle_, Handle{})) {}
  Resource& operator=(Resource&& other) noexcept {  // what this held goes with `other`
    std::swap(display_, other.display_);
    std::swap(handle_, other.handle_);
    return *this;
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }

 private:
  Display* display_ = nullptr;
  Handle handle_{};
};

using WindowResource = Resource<Window, XDestroyWindow>;
using ColormapResource = Resource<Colormap, XFreeColormap>;
using GcResource = Resource<GC, XFreeGC>;

}  // namespace platform::x11
