// The Screen on a Wayland compositor: its size fixed at the first configure, each
// present one commit of a shared-memory buffer damaged where it changed, and one
// wait for the compositor, the key repeat and the wake.
#include "platform/backends/wayland/wayland_screen.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "platform/backends/wayland/wayland_buffers.h"
#include "platform/backends/wayland/wayland_connection.h"
#include "platform/backends/wayland/wayland_globals.h"
#include "platform/backends/wayland/wayland_keyboard.h"
#include "platform/backends/wayland/wayland_repeat.h"
#include "platform/backends/wayland/wayland_toplevel.h"
#include "platform/backends/wayland/wayland_wait.h"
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

class WaylandScreen final : public Screen {
 public:
  explicit WaylandScreen(Display display)
      : display_(std::move(display)),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        keyboard_(pending_, repeat_),
        globals_(display_.get(), [this](wl_seat* seat) { keyboard_.Attach(seat); }),
        table_(PixelTableFor(kBgrx)) {}
  ~WaylandScreen() override {
    buffers_.reset();
    toplevel_.reset();
    surface_.reset();
    // What was asked last (the window's end) reaches the compositor before the socket
    // closes; a compositor already gone changes nothing about this way out.
    wl_display_flush(display_.get());
  }
  WaylandScreen(const WaylandScreen&) = delete;
  WaylandScreen& operator=(const WaylandScreen&) = delete;

  // The window, mapped and sized; false when the compositor cannot show it.
  bool Open(std::string_view title, int scale) {
    if (!repeat_ || !wake_ || !globals_.Bind(kAnswerMs)) return false;
    surface_.reset(wl_compositor_create_surface(globals_.Compositor()));
    wl_surface_add_listener(surface_.get(), &kSurfaceListener, this);
    outputScale_ = std::clamp(globals_.LargestScale(), 1, kMaxScale);
    if (const Output* largest = globals_.Largest(); largest != nullptr && largest->width > 0) {
      state_.fallbackWidth = largest->width / largest->scale;
      state_.fallbackHeight = largest->height / largest->scale;
    }
    const std::string utf8Title = Cp437ToUtf8(title);
    toplevel_ = globals_.Decorations() != nullptr
                    ? MakeXdgToplevel(globals_, surface_.get(), utf8Title, state_)
                    : MakeLibdecorToplevel(display_.get(), surface_.get(), utf8Title, state_, kAnswerMs);
    if (!toplevel_) return false;
    if (!DispatchUntil(display_.get(), kAnswerMs, [this] { return state_.configured; })) return false;
    state_.resized = false;
    scale_ = scale > 0 ? scale : outputScale_;
    width_ = std::max(1, state_.width * outputScale_ / scale_);
    height_ = std::max(1, state_.height * outputScale_ / scale_);
    buffers_ = std::make_unique<ShmBuffers>(display_.get(), globals_.Shm());
    return true;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    const int width = state_.width * outputScale_, height = state_.height * outputScale_;
    ShmBuffer* buffer = buffers_->Take(width, height);
    if (buffer == nullptr) HaltOutOfMemory();
    const bool whole = IsWhole(surface, changed) || buffer->behindOnAll;
    if (whole) {
      MagnifyWhole(surface, scale_, table_, buffer->pixels);
    } else {
      MagnifyAreas(surface, buffer->behind, scale_, table_, buffer->pixels);
      MagnifyAreas(surface, changed, scale_, table_, buffer->pixels);
    }
    if (bufferScale_ != outputScale_) {
      wl_surface_set_buffer_scale(surface_.get(), outputScale_);
      bufferScale_ = outputScale_;
    }
    wl_surface_attach(surface_.get(), buffer->buffer.get(), 0, 0);
    if (whole) {
      wl_surface_damage_buffer(surface_.get(), 0, 0, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::max());
    } else {
      for (const Area& area : changed) {
        const Area out = Magnified(area, scale_, buffer->pixels);
        if (out.width > 0 && out.height > 0)
          wl_surface_damage_buffer(surface_.get(), out.x, out.y, out.width, out.height);
      }
    }
    wl_surface_commit(surface_.get());
    buffers_->Shown(*buffer, changed, whole);
    FlushSome(display_.get());
  }

  ScreenEvent NextEvent() override {
    keyboard_.Prepare();
    while (pending_.empty()) {
      pollfd extra[] = {{repeat_.Descriptor(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
      WaitOnce(display_.get(), extra, -1);
      if (extra[0].revents & POLLIN) keyboard_.Repeated(repeat_.Due());
      if (extra[1].revents & POLLIN) {
        std::uint64_t posted = 0;
        if (read(wake_.Get(), &posted, sizeof posted) == sizeof posted) pending_.push_back(Wake{});
      }
      if (state_.resized) {
        state_.resized = false;
        pending_.push_back(Repaint{});
      }
      if (state_.closed) {
        state_.closed = false;
        pending_.push_back(CloseRequest{});
      }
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
  // The output the window is on decides the buffer's scale; a new one means a repaint.
  void Entered(wl_output* output, bool entered) {
    if (entered)
      entered_.push_back(output);
    else
      std::erase(entered_, output);
    int scale = 0;
    for (wl_output* o : entered_)
      if (const Output* known = globals_.Find(o)) scale = std::max(scale, known->scale);
    if (scale == 0) return;
    scale = std::clamp(scale, 1, kMaxScale);
    if (scale == outputScale_) return;
    outputScale_ = scale;
    state_.resized = true;
  }
  static const wl_surface_listener kSurfaceListener;

  Display display_;  // the last to go
  std::deque<ScreenEvent> pending_;
  KeyRepeat repeat_;
  Fd wake_;
  Keyboard keyboard_;
  Globals globals_;
  Owned<wl_surface> surface_;
  ToplevelState state_;
  std::unique_ptr<Toplevel> toplevel_;
  std::unique_ptr<ShmBuffers> buffers_;
  std::vector<wl_output*> entered_;
  PixelTable table_;
  int outputScale_ = 1;  // the buffer's scale
  int bufferScale_ = 1;  // as last set on the surface
  int scale_ = 1;        // buffer pixels a surface pixel, across and down
  int width_ = 0, height_ = 0;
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
  if (!screen->Open(title, scale)) return nullptr;
  return screen;
}

}  // namespace platform
