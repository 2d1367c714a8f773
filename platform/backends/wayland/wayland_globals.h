// The compositor's globals the window needs, bound from its registry: the compositor,
// shared memory, the shell, server-side decorations where offered, the seat and the
// outputs with their scales.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

struct Output {
  Owned<wl_output> output;
  std::uint32_t name = 0;
  int scale = 1;
  int width = 0, height = 0;  // the current mode, in the output's own pixels
};

struct Globals {
  // Asks for the globals and the outputs' scales; false when the compositor does not
  // answer in time or lacks what the window needs.
  bool Bind(wl_display* display, int timeoutMs);
  const Output* Find(const wl_output* output) const;
  // The most scaled output, for the window before it is on any.
  const Output* Largest() const;

  std::function<void(wl_seat*)> onSeat;  // the first seat, before any of its events
  Owned<wl_registry> registry;
  Owned<wl_compositor> compositor;
  Owned<wl_shm> shm;
  Owned<xdg_wm_base> shell;
  Owned<zxdg_decoration_manager_v1> decorations;
  Owned<wl_seat> seat;
  std::vector<std::unique_ptr<Output>> outputs;
};

}  // namespace platform::wayland
