// The window's pixels in shared memory (wl_shm, XRGB8888): buffers the compositor
// gives back with wl_buffer.release, a new one made rather than waiting for one, and
// each buffer brought up to date only where it is behind. Each buffer has its own
// memfd, so that one of a new size needs no pool resizing and one let go returns its
// memory at once.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/backends/wayland/wayland_wait.h"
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
  ShmBuffer* Take(int width, int height) {
    const auto idle = [&]() -> ShmBuffer* {
      std::erase_if(buffers_, [&](const auto& b) {
        return !b->busy && (b->pixels.width != width || b->pixels.height != height);
      });
      for (const auto& b : buffers_)
        if (!b->busy) return b.get();
      return nullptr;
    };
    if (ShmBuffer* free = idle()) return free;
    // Releases that have come meanwhile, without waiting for any.
    WaitOnce(display_, {}, 0);
    if (ShmBuffer* free = idle()) return free;
    // The compositor holds them all: it gives one back once it has shown the next, and
    // one that does not soon gets another buffer rather than a present that hangs.
    if (buffers_.size() >= kMostBuffers && DispatchUntil(display_, kReleaseWaitMs, [&] { return idle() != nullptr; }))
      return idle();
    std::unique_ptr<ShmBuffer> made = Make(shm_, width, height);
    return made ? buffers_.emplace_back(std::move(made)).get() : nullptr;
  }

  // `used` is being shown with `changed` (`whole`: everything) new in it: the others
  // fall behind on that much.
  void Shown(ShmBuffer& used, std::span<const Area> changed, bool whole) {
    used.busy = true;
    used.behindOnAll = false;
    used.behind.clear();
    for (const auto& b : buffers_) {
      if (b.get() == &used || b->behindOnAll) continue;
      if (whole || b->behind.size() + changed.size() > kMostBehind) {
        b->behindOnAll = true;
        b->behind.clear();
        continue;
      }
      b->behind.insert(b->behind.end(), changed.begin(), changed.end());
    }
  }

 private:
  // More than this held by the compositor at once and the next present waits for one.
  static constexpr std::size_t kMostBuffers = 4;
  static constexpr int kReleaseWaitMs = 500;
  // Past this many areas behind, a buffer is redrawn whole.
  static constexpr std::size_t kMostBehind = 64;

  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() / 4) return nullptr;
    const std::int32_t stride = width * 4;
    if (height > std::numeric_limits<std::int32_t>::max() / stride) return nullptr;
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    Fd fd(memfd_create("nagyito-window", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd || ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) return nullptr;
    // Reserved now, so that running short shows as a failure here, not as SIGBUS later.
    if (const int reserved = posix_fallocate(fd.Get(), 0, static_cast<off_t>(size));
        reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
      return nullptr;
    fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    auto buffer = std::make_unique<ShmBuffer>();
    buffer->memory = Map(fd.Get(), size, PROT_READ | PROT_WRITE, MAP_SHARED);
    if (!buffer->memory) return nullptr;
    Owned<wl_shm_pool> pool(wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(size)));
    buffer->buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, WL_SHM_FORMAT_XRGB8888));
    static const wl_buffer_listener kReleased = {
        [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; },
    };
    wl_buffer_add_listener(buffer->buffer.get(), &kReleased, buffer.get());
    buffer->pixels = {static_cast<std::uint8_t*>(buffer->memory.get()), stride, width, height, 4};
    return buffer;
  }

  wl_display* display_;
  wl_shm* shm_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace platform::wayland
