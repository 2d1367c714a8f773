// Xft.dpi from the resources the server holds (RESOURCE_MANAGER), as xrdb loads them.
#include "platform/backends/x11/x11_desktop_scale.h"

#include <cstdlib>

#include "platform/scale.h"

#include <X11/Xresource.h>

namespace platform::x11 {

int DesktopScale(Display* display) {
  // Read once, with the connection's set-up: no round trip.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int scale = 1;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr)
    scale = ScaleForDpi(std::strtod(value.addr, nullptr));
  XrmDestroyDatabase(database);
  return scale;
}

}  // namespace platform::x11
