// Ownership of the Wayland client's resources: protocol objects, descriptors and
// shared memory mappings each end with the object that holds them.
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

// Each object's own end. The protocol headers' functions are static: these give them
// a name that a member of a class in a header may use.
#define NAGYITO_DESTROY(type, function) \
  inline void Destroy(type* object) { function(object); }
NAGYITO_DESTROY(wl_display, wl_display_disconnect)
NAGYITO_DESTROY(wl_registry, wl_registry_destroy)
NAGYITO_DESTROY(wl_callback, wl_callback_destroy)
NAGYITO_DESTROY(wl_compositor, wl_compositor_destroy)
NAGYITO_DESTROY(wl_shm, wl_shm_destroy)
NAGYITO_DESTROY(wl_shm_pool, wl_shm_pool_destroy)
NAGYITO_DESTROY(wl_buffer, wl_buffer_destroy)
NAGYITO_DESTROY(wl_surface, wl_surface_destroy)
NAGYITO_DESTROY(wl_seat, wl_seat_destroy)
NAGYITO_DESTROY(wl_output, wl_output_destroy)
NAGYITO_DESTROY(xdg_wm_base, xdg_wm_base_destroy)
NAGYITO_DESTROY(xdg_surface, xdg_surface_destroy)
NAGYITO_DESTROY(xdg_toplevel, xdg_toplevel_destroy)
NAGYITO_DESTROY(zxdg_decoration_manager_v1, zxdg_decoration_manager_v1_destroy)
NAGYITO_DESTROY(zxdg_toplevel_decoration_v1, zxdg_toplevel_decoration_v1_destroy)
NAGYITO_DESTROY(xkb_context, xkb_context_unref)
NAGYITO_DESTROY(xkb_keymap, xkb_keymap_unref)
NAGYITO_DESTROY(xkb_state, xkb_state_unref)
NAGYITO_DESTROY(libdecor, libdecor_unref)
NAGYITO_DESTROY(libdecor_frame, libdecor_frame_unref)
NAGYITO_DESTROY(libdecor_state, libdecor_state_free)
#undef NAGYITO_DESTROY

// From version 3 the keyboard is released, so that the compositor forgets it too.
inline void Destroy(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
    wl_keyboard_release(keyboard);
  else
    wl_keyboard_destroy(keyboard);
}

template <typename T>
struct Destroyer {
  void operator()(T* object) const { Destroy(object); }
};

template <typename T>
using Owned = std::unique_ptr<T, Destroyer<T>>;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

class Mapping {
 public:
  Mapping() = default;
  Mapping(void* data, std::size_t size) : data_(data == MAP_FAILED ? nullptr : data), size_(size) {}
  ~Mapping() {
    if (data_ != nullptr) munmap(data_, size_);
  }
  Mapping(Mapping&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Mapping& operator=(Mapping&& other) noexcept {
    if (this != &other) {
      if (data_ != nullptr) munmap(data_, size_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform::wayland
