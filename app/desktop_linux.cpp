#include "app/desktop_linux.h"

#include <cstdlib>

#include "platform/backends/wayland/wayland_screen.h"
#include "platform/backends/x11/x11_screen.h"

std::unique_ptr<platform::Screen> OpenLinuxDesktop(Backend backend, std::string_view title, int scale) {
  const bool waylandNamed = std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("WAYLAND_SOCKET") != nullptr;
  if (backend == Backend::Wayland || (backend == Backend::Automatic && waylandNamed)) {
    // A compositor named but out of reach leaves the X server, unless Wayland was asked for.
    if (auto screen = platform::OpenWaylandScreen(title, scale); screen || backend == Backend::Wayland) return screen;
  }
  return platform::OpenX11Screen(title, scale);
}
