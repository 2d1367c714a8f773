// The toplevel, maximized from its first commit, where the compositor offers to draw
// the decorations (xdg-decoration): straight on xdg-shell, so that libdecor and its
// drawing plugin (cairo, fonts) are never loaded.
#pragma once

#include <string>

#include "platform/backends/wayland/wayland_objects.h"
#include "platform/backends/wayland/wayland_toplevel.h"

namespace platform::wayland {

class XdgToplevel {
 public:
  XdgToplevel(xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations, wl_surface* surface,
              const std::string& title, ToplevelState& state)
      : state_(state) {
    xdgSurface_.reset(xdg_wm_base_get_xdg_surface(shell, surface));
    xdg_surface_add_listener(xdgSurface_.get(), &kSurfaceListener, this);
    toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
    xdg_toplevel_add_listener(toplevel_.get(), &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_.get(), title.c_str());
    xdg_toplevel_set_app_id(toplevel_.get(), kAppId);
    xdg_toplevel_set_maximized(toplevel_.get());
    decoration_.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_.get()));
    zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(surface);
  }

 private:
  static const xdg_surface_listener kSurfaceListener;
  static const xdg_toplevel_listener kToplevelListener;

  ToplevelState& state_;
  int pendingWidth_ = 0, pendingHeight_ = 0;
  // Destroyed in this order, the decoration first, as the protocol asks.
  Owned<xdg_surface> xdgSurface_;
  Owned<xdg_toplevel> toplevel_;
  Owned<zxdg_toplevel_decoration_v1> decoration_;
};

inline const xdg_surface_listener XdgToplevel::kSurfaceListener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
      auto* self = static_cast<XdgToplevel*>(data);
      xdg_surface_ack_configure(surface, serial);
      self->state_.Configure(self->pendingWidth_, self->pendingHeight_);
    },
};

inline const xdg_toplevel_listener XdgToplevel::kToplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
      auto* self = static_cast<XdgToplevel*>(data);
      self->pendingWidth_ = width;
      self->pendingHeight_ = height;
    },
    [](void* data, xdg_toplevel*) { static_cast<XdgToplevel*>(data)->state_.closed = true; },
    kNothing,
    kNothing,
};

}  // namespace platform::wayland
