// The one wait of the Wayland client: the compositor's socket and our own descriptors
// (the key repeat timer, the wake) in one poll(), with what was queued sent first.
#pragma once

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <span>

namespace platform::wayland {

// Sends what is queued, then dispatches the compositor's events once some have come,
// or returns when one of `extra` is ready (see its revents) or `timeoutMs` has passed
// (-1: no limit). Returns false only on the timeout. A failed connection ends the
// program (LostTheDisplay).
bool WaitOnce(wl_display* display, std::span<pollfd> extra, int timeoutMs);

// Sends what is queued without waiting; what the socket cannot take yet goes with the
// next WaitOnce.
void FlushSome(wl_display* display);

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
