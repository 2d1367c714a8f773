#include "platform/backends/x11/x11_map.h"

#include <algorithm>
#include <chrono>

#include "platform/backends/x11/x11_await.h"

namespace platform::x11 {

Placed MapAndAwait(Display* display, Window window, Area place, bool managed, bool asked, std::atomic<bool>& gone) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kAskAgain = std::chrono::milliseconds(500);
  constexpr int kAsks = 10;
  constexpr auto kStill = std::chrono::milliseconds(100);
  constexpr auto kLongestWatch = std::chrono::seconds(1);
  Placed placed{false, place.width, place.height};
  Clock::time_point still, latest;  // once mapped: the size stood still long enough; the watch's end
  const auto take = [&] {
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, ConfigureNotify, &event) == True) {
      placed.width = event.xconfigure.width;
      placed.height = event.xconfigure.height;
      still = Clock::now() + kStill;
    }
    if (XCheckTypedWindowEvent(display, window, DestroyNotify, &event) == True) gone = true;
    if (!placed.mapped && XCheckTypedWindowEvent(display, window, MapNotify, &event) == True) {
      placed.mapped = true;
      still = Clock::now() + kStill;
      latest = Clock::now() + kLongestWatch;
    }
  };
  for (int ask = 0; ask < kAsks; ++ask) {
    if (ask > 0 || !asked) XMapRaised(display, window);
    for (const auto askedUntil = Clock::now() + kAskAgain;;) {
      take();
      if (gone || (placed.mapped && !managed)) return placed;
      const auto until = placed.mapped ? std::min(still, latest) : askedUntil;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 && placed.mapped) return placed;
      if (left <= 0) break;
      AwaitInput(display, static_cast<int>(left));
    }
  }
  return placed;
}

}  // namespace platform::x11
