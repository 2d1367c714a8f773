#include "app/desktop_linux.h"

#include <cstdlib>

#include "app/globalisok.h"
#include "platform/backends/wayland/wayland_screen.h"
#include "platform/backends/x11/x11_screen.h"

namespace {

// The river map, one pixel a cell, as the window's icon: it is built before the
// screen opens. (Wayland has no icon request here: a compositor shows the desktop
// entry's.)
platform::Surface RiverIcon() {
  const FuggvenyTabla& map = FT[0];
  if (!Indexelheto(map)) return {};
  platform::Surface icon(map.M, map.N);
  for (int r = 1; r <= map.N; ++r)
    for (int c = 1; c <= map.M; ++c) icon.At(c - 1, r - 1) = Cella(map, r, c);
  return icon;
}

}  // namespace

std::unique_ptr<platform::Screen> OpenLinuxDesktop(Backend backend, std::string_view title, int scale) {
  const bool waylandNamed = std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("WAYLAND_SOCKET") != nullptr;
  if (backend == Backend::Wayland || (backend == Backend::Automatic && waylandNamed)) {
    // A compositor named but out of reach leaves the X server, unless Wayland was asked for.
    if (auto screen = platform::OpenWaylandScreen(title, scale); screen || backend == Backend::Wayland) return screen;
  }
  return platform::OpenX11Screen(title, RiverIcon(), scale);
}
