// The desktop window on an X server, through Xlib: DISPLAY's screen, maximized.
#pragma once

#include <memory>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// Opens the window titled `title` (code page 437 bytes), with `icon` (palette indices;
// none when empty) for the window manager, showing each surface pixel as `scale` x
// `scale` screen pixels (0: as Xft.dpi asks); null when there is no X server to be had
// or no way to show the palette on it.
std::unique_ptr<Screen> OpenX11Screen(std::string_view title, const Surface& icon, int scale);

}  // namespace platform
