// The toplevel, maximized from its first commit, where the compositor leaves the
// decorations to the client: libdecor draws them and owns the toplevel, as its
// interface expects. It shares our display and queue: our own wait reads and
// dispatches for it, so libdecor_dispatch is never called.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/backends/posix/display_connection.h"
#include "platform/backends/wayland/wayland_toplevel.h"
#include "platform/backends/wayland/wayland_wait.h"

namespace platform::wayland {

inline std::atomic<bool> libdecorFailed{false};

inline libdecor_interface libdecorInterface = {
    [](libdecor*, libdecor_error, const char*) { libdecorFailed = true; }, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

struct Dlclose {
  void operator()(void* library) const { dlclose(library); }
};

class LibdecorToplevel {
 public:
  LibdecorToplevel(wl_display* display, wl_surface* surface, ToplevelState& state) : surface_(surface), state_(state) {
    // The title bar needs the system's font configuration, whose first reading is the
    // longest step of a window's start: it is read on a thread of its own meanwhile,
    // begun before libdecor loads its plugin. The font library is opened, not linked,
    // so that it is loaded only where libdecor is to draw; its initialisation is shared
    // by every user in the process.
    try {
      fonts_ = std::jthread([this] {
        fontLibrary_.reset(dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL));
        using Init = int (*)();
        if (auto init = fontLibrary_ ? reinterpret_cast<Init>(dlsym(fontLibrary_.get(), "FcInit")) : nullptr) init();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the plugin reads the configuration itself, only later.
    }
    // libdecor writes its own lines while it looks for its plugin (and falls back on
    // none): standard error goes to /dev/null meanwhile.
    const StderrHeld held;
    context_.reset(libdecor_new(display, &libdecorInterface));
  }

  // False when libdecor cannot make the window within `timeoutMs`.
  bool Open(wl_display* display, const std::string& title, int timeoutMs) {
    if (!context_ || libdecorFailed) return false;
    frame_.reset(libdecor_decorate(context_.get(), surface_, &frameInterface, this));
    if (!frame_) return false;
    // The toplevel comes once the plugin is ready; it must exist before it is
    // maximized, and maximized before the first commit.
    const auto ready = [this] { return libdecorFailed || libdecor_frame_get_xdg_toplevel(frame_.get()) != nullptr; };
    if (!DispatchUntil(display, timeoutMs, ready) || libdecorFailed) return false;
    libdecor_frame_set_title(frame_.get(), title.c_str());
    libdecor_frame_set_app_id(frame_.get(), kAppId);
    libdecor_frame_set_maximized(frame_.get());
    libdecor_frame_map(frame_.get());
    return true;
  }

 private:
  static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto* self = static_cast<LibdecorToplevel*>(data);
    // The first commit draws the title: a reading of the fonts begun meanwhile by the
    // font library's next user would read it all a second time rather than wait for ours.
    if (self->fonts_.joinable()) self->fonts_.join();
    // Before the decorations exist libdecor knows no border and gives the whole window
    // as the content, which the compositor refuses for a maximized window: once the
    // first commit has made them, the content is asked for again and committed as
    // that, this time without acknowledging the configure twice.
    const auto content = [&](int& w, int& h) {
      return libdecor_configuration_get_content_size(configuration, frame, &w, &h) && w > 0 && h > 0;
    };
    int width = 0, height = 0;
    if (!content(width, height)) {
      width = self->state_.fallbackWidth;
      height = self->state_.fallbackHeight;
    }
    Commit(frame, width, height, configuration);
    if (int w = 0, h = 0; content(w, h) && (w != width || h != height)) {
      width = w;
      height = h;
      Commit(frame, width, height, nullptr);
    }
    self->state_.Configure(width, height);
  }
  static void Commit(libdecor_frame* frame, int width, int height, libdecor_configuration* configuration) {
    const Owned<libdecor_state> state(libdecor_state_new(width, height));
    libdecor_frame_commit(frame, state.get(), configuration);
  }
  static void Close(libdecor_frame*, void* data) { static_cast<LibdecorToplevel*>(data)->state_.closed = true; }
  // Its decorations are subsurfaces that take effect with our surface's commit.
  static void Commit(libdecor_frame*, void* data) { wl_surface_commit(static_cast<LibdecorToplevel*>(data)->surface_); }
  static libdecor_frame_interface frameInterface;

  wl_surface* surface_;
  ToplevelState& state_;
  std::unique_ptr<void, Dlclose> fontLibrary_;  // written by the thread, read after it is joined
  std::jthread fonts_;
  Owned<libdecor> context_;  // outlives the frame
  Owned<libdecor_frame> frame_;
};

inline libdecor_frame_interface LibdecorToplevel::frameInterface = {Configure, Close, Commit, kNothing, {}, {}, {},
                                                                    {},        {},    {},     {},       {}, {}, {}};

}  // namespace platform::wayland
