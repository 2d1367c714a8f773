// The desktop window on a Wayland compositor: an xdg-shell toplevel, maximized, shown
// through shared memory.
#pragma once

#include <memory>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// Opens the window titled `title` (code page 437 bytes), showing each surface pixel as
// `scale` x `scale` buffer pixels (0: the output's own scale); null when no compositor
// can be reached (nothing is written then) or it cannot show the window.
std::unique_ptr<Screen> OpenWaylandScreen(std::string_view title, int scale);

}  // namespace platform
