// DispatchUntil's body: a deadline over WaitOnce.
#pragma once

#include <algorithm>
#include <chrono>

namespace platform::wayland {

template <typename Done>
bool DispatchUntil(wl_display* display, Done done, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tested before the clock, so what the last dispatch brought counts even when the deadline has
  // passed meanwhile.
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cast rounds toward zero: with 0.9 ms left this is 0 and gives up.
    if (left <= 0) return false;
    WaitOnce(display, {}, static_cast<int>(std::min<long long>(left, 1 << 30)));
  }
  return true;
}

}  // namespace platform::wayland
