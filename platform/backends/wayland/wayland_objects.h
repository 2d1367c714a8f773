// Ownership of the Wayland client's resources (protocol objects, descriptors, shared
// memory mappings), and the listener slots it has nothing to do in.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <libdecor.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

// The protocol headers' functions are static: these give them a name that a member of
// a class in a header may use.
inline void Destroy(wl_registry* object) { wl_registry_destroy(object); }
inline void Destroy(wl_callback* object) { wl_callback_destroy(object); }
inline void Destroy(wl_compositor* object) { wl_compositor_destroy(object); }
inline void Destroy(wl_shm* object) { wl_shm_destroy(object); }
inline void Destroy(wl_shm_pool* object) { wl_shm_pool_destroy(object); }
inline void Destroy(wl_buffer* object) { wl_buffer_destroy(object); }
inline void Destroy(wl_surface* object) { wl_surface_destroy(object); }
inline void Destroy(wl_seat* object) { wl_seat_destroy(object); }
inline void Destroy(wl_output* object) { wl_output_destroy(object); }
inline void Destroy(xdg_wm_base* object) { xdg_wm_base_destroy(object); }
inline void Destroy(xdg_surface* object) { xdg_surface_destroy(object); }
inline void Destroy(xdg_toplevel* object) { xdg_toplevel_destroy(object); }
inline void Destroy(zxdg_decoration_manager_v1* object) { zxdg_decoration_manager_v1_destroy(object); }
inline void Destroy(zxdg_toplevel_decoration_v1* object) { zxdg_toplevel_decoration_v1_destroy(object); }
inline void Destroy(xkb_context* object) { xkb_context_unref(object); }
inline void Destroy(xkb_keymap* object) { xkb_keymap_unref(object); }
inline void Destroy(xkb_state* object) { xkb_state_unref(object); }
inline void Destroy(libdecor* object) { libdecor_unref(object); }
inline void Destroy(libdecor_frame* object) { libdecor_frame_unref(object); }
inline void Destroy(libdecor_state* object) { libdecor_state_free(object); }

// What was asked last (the window's end) reaches the compositor before the socket
// closes; a compositor already gone changes nothing about this way out.
inline void Destroy(wl_display* display) {
  wl_display_flush(display);
  wl_display_disconnect(display);
}

// From version 3 the keyboard is released, so that the compositor forgets it too.
inline void Destroy(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
    wl_keyboard_release(keyboard);
  else
    wl_keyboard_destroy(keyboard);
}

struct Destroyer {
  void operator()(auto* object) const { Destroy(object); }
};

template <typename T>
using Owned = std::unique_ptr<T, Destroyer>;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct Unmap {
  std::size_t size = 0;
  void operator()(void* data) const { munmap(data, size); }
};

using Mapping = std::unique_ptr<void, Unmap>;

// `size` bytes of `fd` from its start; null when they cannot be mapped.
inline Mapping Map(int fd, std::size_t size, int protection, int flags) {
  void* data = mmap(nullptr, size, protection, flags, fd, 0);
  return data == MAP_FAILED ? Mapping() : Mapping(data, Unmap{size});
}

// Converts to any listener slot, as one that does nothing.
struct Nothing {
  template <typename... Args>
  using Slot = void (*)(Args...);
  template <typename... Args>
  operator Slot<Args...>() const {
    return [](Args...) {};
  }
};
inline constexpr Nothing kNothing;

}  // namespace platform::wayland
