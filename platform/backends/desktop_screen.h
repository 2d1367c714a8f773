// The desktop window backend of the Windows and web builds (Win32, the page's canvas).
#pragma once

#include <memory>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// Opens the desktop window, maximized, titled `title` (code page 437 bytes), showing
// each surface pixel as `scale` x `scale` screen pixels (0: as the desktop's own
// setting asks); or returns null when no graphics screen can be had.
std::unique_ptr<Screen> OpenDesktopScreen(std::string_view title, int scale);

}  // namespace platform
