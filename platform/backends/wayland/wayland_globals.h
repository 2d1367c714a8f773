// The compositor's globals the window needs, bound from its registry: the compositor,
// shared memory, the shell, server-side decorations where offered, the seat and the
// outputs with their scales.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/backends/wayland/wayland_objects.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

struct Output {
  Owned<wl_output> output;
  std::uint32_t name = 0;
  int scale = 1;
  int width = 0, height = 0;  // the current mode, in the output's own pixels
};

class Globals {
 public:
  // `onSeat` hears of the first seat as soon as it is bound, before any of its events.
  Globals(wl_display* display, std::function<void(wl_seat*)> onSeat);
  ~Globals();
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  // Asks for the globals and the outputs' scales; false when the compositor does not
  // answer in time or lacks what the window needs.
  bool Bind(int timeoutMs);

  wl_compositor* Compositor() const { return compositor_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  xdg_wm_base* Shell() const { return shell_.get(); }
  zxdg_decoration_manager_v1* Decorations() const { return decorations_.get(); }
  const Output* Find(const wl_output* output) const;
  // The scale of the output with the most of it, before the window is on any.
  int LargestScale() const;
  const Output* Largest() const;

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static const wl_registry_listener kRegistryListener;
  static const wl_output_listener kOutputListener;
  static const xdg_wm_base_listener kShellListener;

  wl_display* display_;
  std::function<void(wl_seat*)> onSeat_;
  Owned<wl_registry> registry_;
  Owned<wl_compositor> compositor_;
  Owned<wl_shm> shm_;
  Owned<xdg_wm_base> shell_;
  Owned<zxdg_decoration_manager_v1> decorations_;
  Owned<wl_seat> seat_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace platform::wayland
