// The display scale the desktop asks for: its Xft.dpi resource, 96 dots an inch to a step.
#pragma once

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

// 1 when the resource is not set.
int DesktopScale(Display* display);

}  // namespace platform::x11
