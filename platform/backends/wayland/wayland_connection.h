// The connection to the compositor: reaching it without libwayland writing lines of
// its own, and the one wait on it, which ends the program once it is lost.
#pragma once

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

using Display = Owned<wl_display>;

// The compositor WAYLAND_SOCKET or WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR unless
// absolute; "wayland-0" by default); null, having written nothing, when none answers.
Display ConnectToCompositor();

// Sends what is queued, then dispatches the compositor's events once some have come,
// or returns when one of `extra` is ready (see its revents) or `timeoutMs` has passed
// (-1: no limit). Returns false only on the timeout. A lost connection is one line on
// standard error and status 1.
bool WaitOnce(wl_display* display, std::span<pollfd> extra, int timeoutMs);

// Sends what is queued without waiting: true when all of it went; the rest goes with
// the next WaitOnce.
bool Flush(wl_display* display);

// Dispatches the compositor's events until `done()` holds, for at most `timeoutMs`;
// whether it holds.
template <typename Done>
bool DispatchUntil(wl_display* display, int timeoutMs, Done done) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    WaitOnce(display, {}, static_cast<int>(std::min<long long>(left, 1 << 30)));
  }
  return true;
}

}  // namespace platform::wayland
