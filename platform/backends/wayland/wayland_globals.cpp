// Versions are capped at those whose events we listen to; a compositor too old for
// damage in buffer pixels (wl_compositor 4) cannot show the window.
#include "platform/backends/wayland/wayland_globals.h"

#include <algorithm>
#include <cstring>

#include "platform/backends/wayland/wayland_connection.h"

namespace platform::wayland {
namespace {

// Binding above the offered version is a protocol error, hence the minimum: with 5 wanted, a seat
// offered at 4 is bound at 4 and one offered at 9 at 5.
template <typename T>
void BindTo(Owned<T>& owned, wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  owned.reset(static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted))));
}

// The listener's data is the Output itself, which therefore has to outlive its wl_output proxy.
const wl_output_listener kOutputListener = {
    kNothing,
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
      static_cast<Output*>(data)->width = width;
      static_cast<Output*>(data)->height = height;
    },
    kNothing,
    [](void* data, wl_output*, std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    kNothing,
    kNothing,
};

// A compositor may take a client that leaves its pings unanswered for hung.
const xdg_wm_base_listener kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

// Runs during dispatch, once for each global announced. The first of a kind is kept, since binding
// a second would destroy the object already in use; outputs alone are all kept.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  if (is(wl_compositor_interface) && !globals.compositor && version >= 4) {
    BindTo(globals.compositor, registry, name, wl_compositor_interface, version, 4);
  } else if (is(wl_shm_interface) && !globals.shm) {
    BindTo(globals.shm, registry, name, wl_shm_interface, version, 1);
  } else if (is(xdg_wm_base_interface) && !globals.shell) {
    BindTo(globals.shell, registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(globals.shell.get(), &kShellListener, nullptr);
  } else if (is(zxdg_decoration_manager_v1_interface) && !globals.decorations) {
    BindTo(globals.decorations, registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(wl_seat_interface) && !globals.seat && version >= 4) {  // 4: the key repeat's rate
    BindTo(globals.seat, registry, name, wl_seat_interface, version, 5);
    // Called in the same dispatch as the bind, so a listener added here is in place before the
    // seat's first event, which would otherwise be dropped.
    if (globals.onSeat) globals.onSeat(globals.seat.get());
  } else if (is(wl_output_interface) && version >= 2) {  // 2: its scale
    // Held by pointer, so that the address the listener gets stays valid as the vector grows.
    auto& output = *globals.outputs.emplace_back(std::make_unique<Output>());
    output.name = name;
    BindTo(output.output, registry, name, wl_output_interface, version, 2);
    wl_output_add_listener(output.output.get(), &kOutputListener, &output);
  }
}

// Only outputs are dropped; the name of another global matches none. Pointers to the erased Output
// from Find or Largest dangle afterwards.
void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  std::erase_if(static_cast<Globals*>(data)->outputs, [name](const auto& o) { return o->name == name; });
}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

// The registry keeps `this`, so the Globals must not move while it is bound. Each round gets the
// whole of `timeoutMs`.
bool Globals::Bind(wl_display* display, int timeoutMs) {
  registry.reset(wl_display_get_registry(display));
  wl_registry_add_listener(registry.get(), &kRegistryListener, this);
  // Two rounds: the globals, then what the bound outputs and seat say of themselves.
  for (int round = 0; round < 2; ++round) {
    // Declared before `sync`, so that on a timeout the callback goes before the flag it writes to.
    bool done = false;
    const Owned<wl_callback> sync(wl_display_sync(display));
    static const wl_callback_listener kDone = {
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync.get(), &kDone, &done);
    if (!DispatchUntil(display, timeoutMs, [&] { return done; })) return false;
  }
  // The shell, decorations and seat may still be null here; callers check for those they need.
  return compositor && shm;
}

const Output* Globals::Find(const wl_output* output) const {
  for (const auto& o : outputs)
    if (o->output.get() == output) return o.get();
  return nullptr;
}

// Null without outputs. Among equals the first announced wins: scales 1, 2, 2 give the second
// output.
const Output* Globals::Largest() const {
  const Output* largest = nullptr;
  for (const auto& o : outputs)
    if (largest == nullptr || o->scale > largest->scale) largest = o.get();
  return largest;
}

}  // namespace platform::wayland
