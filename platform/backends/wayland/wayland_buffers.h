// The window's pixels in shared memory (wl_shm, XRGB8888): buffers the compositor
// gives back with wl_buffer.release, a new one made rather than waiting for one, and
// each buffer brought up to date only where it is behind.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/backends/wayland/wayland_objects.h"
#include "platform/magnify.h"
#include "platform/surface.h"

namespace platform::wayland {

struct ShmBuffer {
  Owned<wl_buffer> buffer;
  Mapping memory;
  PixelBuffer pixels{};
  bool busy = false;  // the compositor holds it
  // Whether it is behind on everything, else which surface areas it is behind on.
  bool behindOnAll = true;
  std::vector<Area> behind;
};

class ShmBuffers {
 public:
  ShmBuffers(wl_display* display, wl_shm* shm) : display_(display), shm_(shm) {}

  // A buffer of `width` x `height` pixels that the compositor is not holding; null
  // when no memory can be had for one. Buffers of another size are let go.
  ShmBuffer* Take(int width, int height);
  // `used` is being shown with `changed` (`whole`: everything) new in it: the others
  // fall behind on that much.
  void Shown(ShmBuffer& used, std::span<const Area> changed, bool whole);

 private:
  wl_display* display_;
  wl_shm* shm_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace platform::wayland
