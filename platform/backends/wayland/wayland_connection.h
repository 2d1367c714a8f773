// Reaching the compositor without libwayland writing lines of its own, and the one
// way out once it is lost.
#pragma once

#include <wayland-client.h>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

using Display = Owned<wl_display>;

// The compositor WAYLAND_SOCKET or WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR unless
// absolute; "wayland-0" by default); null, having written nothing, when none answers.
Display ConnectToCompositor();

// The connection failed: one line on standard error (what the compositor objected to,
// for a protocol error) and status 1. Never returns.
[[noreturn]] void LostTheDisplay(wl_display* display);

// `result` is what a libwayland call returned: a negative one means the connection is gone.
inline int Checked(int result, wl_display* display) {
  if (result < 0) LostTheDisplay(display);
  return result;
}

}  // namespace platform::wayland
