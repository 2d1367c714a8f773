// The Screen on a Wayland compositor: its size fixed at the first configure that gives
// one, each present one commit of a shared-memory buffer damaged where it changed, and
// one wait for the compositor, the key repeat and the wake. Globals are bound at versions
// capped at those whose events we listen to; a compositor too old for damage in
// buffer pixels (wl_compositor 4) cannot show the window.
#include "platform/backends/wayland/wayland_screen.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "platform/backends/wayland/wayland_buffers.h"
#include "platform/backends/wayland/wayland_connection.h"
#include "platform/backends/wayland/wayland_keyboard.h"
#include "platform/backends/wayland/wayland_libdecor_window.h"
#include "platform/backends/wayland/wayland_wait.h"
#include "platform/backends/wayland/wayland_xdg_window.h"
#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/magnify.h"
#include "platform/pixel_format.h"
#include "platform/scale.h"

namespace platform {
namespace {

using namespace wayland;

// How long the compositor may take to answer before the window is given up on.
constexpr int kAnswerMs = 10000;
// How long a compositor that left the size to us may take to give one once the window
// is mapped, before the fallback is ours.
constexpr int kSizeMs = 500;

struct Output {
  Owned<wl_output> output;
  std::uint32_t name = 0;
  int scale = 1;
  int width = 0, height = 0;   // the current mode, in the output's own pixels
  bool entered = false;        // the window is on it
  std::function<void()> done;  // after the events that describe it
};

const wl_output_listener kOutputListener = {
    kNothing,
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
      static_cast<Output*>(data)->width = width;
      static_cast<Output*>(data)->height = height;
    },
    [](void* data, wl_output*) { static_cast<Output*>(data)->done(); },
    [](void* data, wl_output*, std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    kNothing,
    kNothing,
};

const xdg_wm_base_listener kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

template <typename T>
void BindTo(Owned<T>& owned, wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  owned.reset(static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted))));
}

class WaylandScreen final : public Screen {
 public:
  explicit WaylandScreen(Display display)
      : display_(std::move(display)),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        keyboard_(pending_, repeat_),
        table_(PixelTableFor(kBgrx)) {}

  // The window, mapped and sized; false when the compositor cannot show it.
  bool Open(std::string_view title, int scale) {
    if (!repeat_ || !wake_ || !BindGlobals()) return false;
    surface_.reset(wl_compositor_create_surface(compositor_.get()));
    wl_surface_add_listener(surface_.get(), &kSurfaceListener, this);
    // The most scaled output, before the window is on any.
    const auto largest = std::ranges::max_element(outputs_, {}, [](const auto& o) { return o->scale; });
    if (largest != outputs_.end()) {
      const Output& output = **largest;
      outputScale_ = std::clamp(output.scale, 1, kMaxScale);
      if (output.width > 0) {
        state_.fallbackWidth = output.width / output.scale;
        state_.fallbackHeight = output.height / output.scale;
      }
    }
    const std::string utf8Title = Cp437ToUtf8(title);
    if (decorations_) {
      if (!shell_) return false;
      xdg_.emplace(shell_.get(), decorations_.get(), surface_.get(), utf8Title, state_);
    } else if (!libdecor_.emplace(display_.get(), surface_.get(), state_).Open(display_.get(), utf8Title, kAnswerMs)) {
      return false;
    }
    if (!DispatchUntil(display_.get(), kAnswerMs, [this] { return state_.configured; })) return false;
    buffers_ = std::make_unique<ShmBuffers>(display_.get(), shm_.get());
    // A first configure without a size leaves it to us, but a compositor that tiles
    // (sway) places the window, and gives the size it has there, only once it is mapped:
    // a buffer of one black pixel maps it, and the surface waits for that size.
    if (!state_.Sized()) {
      ShmBuffer* dot = buffers_->Take(1, 1);
      if (dot == nullptr) return false;
      wl_surface_set_buffer_scale(surface_.get(), 1);
      wl_surface_attach(surface_.get(), dot->buffer.get(), 0, 0);
      wl_surface_damage_buffer(surface_.get(), 0, 0, 1, 1);
      wl_surface_commit(surface_.get());
      buffers_->Shown(*dot, {}, true);
      state_.acked = false;
      DispatchUntil(display_.get(), kSizeMs, [this] { return state_.Sized(); });
      state_.SettleOnFallback();
    }
    state_.resized = false;
    scale_ = scale > 0 ? scale : outputScale_;
    width_ = std::max(1, state_.width * outputScale_ / scale_);
    height_ = std::max(1, state_.height * outputScale_ / scale_);
    return true;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    ShmBuffer* buffer = buffers_->Take(state_.width * outputScale_, state_.height * outputScale_);
    if (buffer == nullptr) HaltOutOfMemory();
    const bool whole = IsWhole(surface, changed) || buffer->behindOnAll;
    if (whole) {
      MagnifyWhole(surface, scale_, table_, buffer->pixels);
    } else {
      MagnifyAreas(surface, buffer->behind, scale_, table_, buffer->pixels);
      MagnifyAreas(surface, changed, scale_, table_, buffer->pixels);
    }
    wl_surface_set_buffer_scale(surface_.get(), outputScale_);
    wl_surface_attach(surface_.get(), buffer->buffer.get(), 0, 0);
    if (whole) {
      wl_surface_damage_buffer(surface_.get(), 0, 0, buffer->pixels.width, buffer->pixels.height);
    } else {
      for (const Area& area : changed) {
        const Area out = Magnified(area, scale_, buffer->pixels);
        if (out.width > 0 && out.height > 0)
          wl_surface_damage_buffer(surface_.get(), out.x, out.y, out.width, out.height);
      }
    }
    wl_surface_commit(surface_.get());
    state_.acked = false;
    buffers_->Shown(*buffer, changed, whole);
    Flush(display_.get());
  }

  ScreenEvent NextEvent() override {
    keyboard_.Prepare();
    while (pending_.empty()) {
      pollfd extra[] = {{repeat_.Descriptor(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
      WaitOnce(display_.get(), extra, -1);
      if (extra[0].revents & POLLIN) keyboard_.Repeated();
      if (extra[1].revents & POLLIN) {
        std::uint64_t posted = 0;
        if (read(wake_.Get(), &posted, sizeof posted) == sizeof posted) pending_.emplace_back(Wake{});
      }
      // A new size or scale is committed by the present that the repaint asks for, first
      // of all; the same one by a commit of what is shown, at once.
      if (std::exchange(state_.resized, false)) {
        pending_.emplace_front(Repaint{});
      } else if (std::exchange(state_.acked, false)) {
        wl_surface_commit(surface_.get());
      }
      if (std::exchange(state_.closed, false)) pending_.emplace_back(CloseRequest{});
    }
    ScreenEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  void PostWake() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_.Get(), &one, sizeof one);
  }

 private:
  // Asks for the globals and the outputs' scales; false when the compositor does not
  // answer in time or lacks what the window needs.
  bool BindGlobals() {
    registry_.reset(wl_display_get_registry(display_.get()));
    wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
    // Two rounds: the globals, then what the bound outputs and seat say of themselves.
    for (int round = 0; round < 2; ++round) {
      bool done = false;
      const Owned<wl_callback> sync(wl_display_sync(display_.get()));
      static const wl_callback_listener kDone = {
          [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
      wl_callback_add_listener(sync.get(), &kDone, &done);
      if (!DispatchUntil(display_.get(), kAnswerMs, [&] { return done; })) return false;
    }
    return compositor_ && shm_;
  }

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<WaylandScreen*>(data);
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface) && !self->compositor_ && version >= 4) {
      BindTo(self->compositor_, registry, name, wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && !self->shm_) {
      BindTo(self->shm_, registry, name, wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface) && !self->shell_) {
      BindTo(self->shell_, registry, name, xdg_wm_base_interface, version, 1);
      xdg_wm_base_add_listener(self->shell_.get(), &kShellListener, nullptr);
    } else if (is(zxdg_decoration_manager_v1_interface) && !self->decorations_) {
      BindTo(self->decorations_, registry, name, zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is(wl_seat_interface) && !self->seat_ && version >= 4) {  // 4: the key repeat's rate
      BindTo(self->seat_, registry, name, wl_seat_interface, version, 5);
      self->keyboard_.Attach(self->seat_.get());
    } else if (is(wl_output_interface) && version >= 2) {  // 2: its scale
      auto& output = *self->outputs_.emplace_back(std::make_unique<Output>());
      output.name = name;
      output.done = [self] { self->FollowScale(); };
      BindTo(output.output, registry, name, wl_output_interface, version, 2);
      wl_output_add_listener(output.output.get(), &kOutputListener, &output);
    }
  }

  void Entered(const wl_output* output, bool entered) {
    for (const auto& o : outputs_)
      if (o->output.get() == output) o->entered = entered;
    FollowScale();
  }

  // The outputs the window is on decide the buffer's scale, also when one of them
  // changes its own; a new one means a repaint. The surface keeps its size: only the
  // buffer pixels it takes change.
  void FollowScale() {
    int scale = 0;
    for (const auto& o : outputs_)
      if (o->entered) scale = std::max(scale, o->scale);
    if (scale == 0 || std::clamp(scale, 1, kMaxScale) == outputScale_) return;
    outputScale_ = std::clamp(scale, 1, kMaxScale);
    state_.resized = true;
  }
  static const wl_registry_listener kRegistryListener;
  static const wl_surface_listener kSurfaceListener;

  Display display_;  // the last to go
  std::deque<ScreenEvent> pending_;
  KeyRepeat repeat_;
  Fd wake_;
  Keyboard keyboard_;
  Owned<wl_registry> registry_;
  Owned<wl_compositor> compositor_;
  Owned<wl_shm> shm_;
  Owned<xdg_wm_base> shell_;
  Owned<zxdg_decoration_manager_v1> decorations_;
  Owned<wl_seat> seat_;
  std::vector<std::unique_ptr<Output>> outputs_;
  Owned<wl_surface> surface_;
  ToplevelState state_;
  std::optional<XdgToplevel> xdg_;  // one of the two
  std::optional<LibdecorToplevel> libdecor_;
  std::unique_ptr<ShmBuffers> buffers_;
  PixelTable table_;
  int outputScale_ = 1;  // the buffer's scale
  int scale_ = 1;        // buffer pixels a surface pixel, across and down
  int width_ = 0, height_ = 0;
};

const wl_registry_listener WaylandScreen::kRegistryListener = {
    Global,
    [](void* data, wl_registry*, std::uint32_t name) {
      std::erase_if(static_cast<WaylandScreen*>(data)->outputs_, [name](const auto& o) { return o->name == name; });
    },
};

const wl_surface_listener WaylandScreen::kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) { static_cast<WaylandScreen*>(data)->Entered(output, true); },
    [](void* data, wl_surface*, wl_output* output) { static_cast<WaylandScreen*>(data)->Entered(output, false); },
};

}  // namespace

std::unique_ptr<Screen> OpenWaylandScreen(std::string_view title, int scale) {
  Display display = ConnectToCompositor();
  if (!display) return nullptr;
  auto screen = std::make_unique<WaylandScreen>(std::move(display));
  return screen->Open(title, scale) ? std::move(screen) : nullptr;
}

}  // namespace platform
