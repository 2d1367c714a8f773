// Versions are capped at those whose events we listen to; a compositor too old for
// damage in buffer pixels (wl_compositor 4) cannot show the window.
#include "platform/backends/wayland/wayland_globals.h"

#include <algorithm>
#include <cstring>

#include "platform/backends/wayland/wayland_wait.h"

namespace platform::wayland {
namespace {

template <typename T>
T* BindAs(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
          std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void Ignore() {}

}  // namespace

const wl_registry_listener Globals::kRegistryListener = {Global, GlobalRemove};

const wl_output_listener Globals::kOutputListener = {
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t) { Ignore(); },
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
      auto* output = static_cast<Output*>(data);
      output->width = width;
      output->height = height;
    },
    [](void*, wl_output*) { Ignore(); },
    [](void* data, wl_output*, std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    [](void*, wl_output*, const char*) { Ignore(); },
    [](void*, wl_output*, const char*) { Ignore(); },
};

const xdg_wm_base_listener Globals::kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

Globals::Globals(wl_display* display, std::function<void(wl_seat*)> onSeat)
    : display_(display), onSeat_(std::move(onSeat)) {}

Globals::~Globals() = default;

void Globals::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
  auto* self = static_cast<Globals*>(data);
  const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  if (is(wl_compositor_interface) && !self->compositor_ && version >= 4) {
    self->compositor_.reset(BindAs<wl_compositor>(registry, name, &wl_compositor_interface, version, 4));
  } else if (is(wl_shm_interface) && !self->shm_) {
    self->shm_.reset(BindAs<wl_shm>(registry, name, &wl_shm_interface, version, 1));
  } else if (is(xdg_wm_base_interface) && !self->shell_) {
    self->shell_.reset(BindAs<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1));
    xdg_wm_base_add_listener(self->shell_.get(), &kShellListener, self);
  } else if (is(zxdg_decoration_manager_v1_interface) && !self->decorations_) {
    self->decorations_.reset(
        BindAs<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1));
  } else if (is(wl_seat_interface) && !self->seat_ && version >= 4) {  // 4: the key repeat's rate
    self->seat_.reset(BindAs<wl_seat>(registry, name, &wl_seat_interface, version, 5));
    if (self->onSeat_) self->onSeat_(self->seat_.get());
  } else if (is(wl_output_interface) && version >= 2) {  // 2: its scale
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output.reset(BindAs<wl_output>(registry, name, &wl_output_interface, version, 2));
    wl_output_add_listener(output->output.get(), &kOutputListener, output.get());
    self->outputs_.push_back(std::move(output));
  }
}

void Globals::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Globals*>(data);
  std::erase_if(self->outputs_, [name](const std::unique_ptr<Output>& o) { return o->name == name; });
}

bool Globals::Bind(int timeoutMs) {
  registry_.reset(wl_display_get_registry(display_));
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  // Two rounds: the globals, then what the bound outputs and seat say of themselves.
  for (int round = 0; round < 2; ++round) {
    bool done = false;
    Owned<wl_callback> sync(wl_display_sync(display_));
    static const wl_callback_listener kDone = {
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync.get(), &kDone, &done);
    if (!DispatchUntil(display_, timeoutMs, [&] { return done; })) return false;
  }
  return compositor_ && shm_;
}

const Output* Globals::Find(const wl_output* output) const {
  for (const auto& o : outputs_)
    if (o->output.get() == output) return o.get();
  return nullptr;
}

const Output* Globals::Largest() const {
  const Output* largest = nullptr;
  for (const auto& o : outputs_)
    if (largest == nullptr || o->scale > largest->scale) largest = o.get();
  return largest;
}

int Globals::LargestScale() const {
  const Output* largest = Largest();
  return largest != nullptr ? largest->scale : 1;
}

}  // namespace platform::wayland
