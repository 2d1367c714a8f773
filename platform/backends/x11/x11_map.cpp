#include "platform/backends/x11/x11_map.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/backends/x11/x11_await.h"
#include "platform/backends/x11/x11_window.h"

namespace platform::x11 {

namespace {

Placed Await(Display* display, Window window, Area place, bool managed, std::atomic<bool>& gone, const Atoms& atoms) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kAskAgain = std::chrono::milliseconds(500);
  constexpr int kAsks = 10;
  constexpr auto kStill = std::chrono::milliseconds(100);
  // A frame's extents are read once the window has stood still this long, so that one
  // read sees the manager's last (fluxbox frames the window, then maximizes and frames
  // it again).
  constexpr auto kSettled = std::chrono::milliseconds(20);
  constexpr auto kLongestWatch = std::chrono::seconds(1);
  Placed placed{false, place.width, place.height};
  // Once mapped: when the size stood still long enough, or long enough to read the
  // frame; the watch's end.
  Clock::time_point still, settled, latest;
  std::optional<Area> maximized;  // the client area maximizing gives, once the frame is known
  bool framed = false;            // the window manager has put new extents on the window since
  // Told when the frame comes, which costs no round trip where none does.
  if (managed) XSelectInput(display, window, kWindowEvents | PropertyChangeMask);
  const auto moved = [&] {
    still = Clock::now() + kStill;
    settled = Clock::now() + kSettled;
  };
  // Each check may read more events into Xlib's queue, where a wait on the connection
  // would not see them: so it checks until a round takes nothing.
  const auto take = [&] {
    XEvent event;
    bool took = false;
    if (XCheckTypedWindowEvent(display, window, DestroyNotify, &event) == True) took = gone = true;
    if (!placed.mapped && XCheckTypedWindowEvent(display, window, MapNotify, &event) == True) {
      took = placed.mapped = true;
      moved();
      latest = Clock::now() + kLongestWatch;
    }
    while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event) == True) {
      took = true;
      if (event.xproperty.atom == atoms.netFrameExtents) {
        framed = true;
        moved();
      }
    }
    while (XCheckTypedWindowEvent(display, window, ConfigureNotify, &event) == True) {
      took = true;
      placed.width = event.xconfigure.width;
      placed.height = event.xconfigure.height;
      moved();
    }
    return took;
  };
  const auto atMaximized = [&] {
    return maximized && placed.width == maximized->width && placed.height == maximized->height;
  };
  for (int ask = 0; ask < kAsks; ++ask) {
    if (ask > 0 || managed) XMapRaised(display, window);
    for (const auto askedUntil = Clock::now() + kAskAgain;;) {
      while (take()) {
      }
      if (gone || (placed.mapped && !managed)) return placed;
      if (placed.mapped && framed && Clock::now() >= settled) {
        framed = false;
        maximized = MaximizedClientArea(display, window, atoms, place);
        continue;  // its round trip may have brought more
      }
      if (placed.mapped && atMaximized()) return placed;
      const auto until = placed.mapped ? std::min(framed ? settled : still, latest) : askedUntil;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 && placed.mapped && !framed) return placed;
      if (left <= 0 && !placed.mapped) break;
      if (left > 0) AwaitInput(display, static_cast<int>(left));
    }
  }
  return placed;
}

}  // namespace

Placed MapAndAwait(Display* display, Window window, Area place, bool managed, std::atomic<bool>& gone,
                   const Atoms& atoms) {
  const Placed placed = Await(display, window, place, managed, gone, atoms);
  if (managed) XSelectInput(display, window, kWindowEvents);
  return placed;
}

}  // namespace platform::x11
