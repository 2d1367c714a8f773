// SDL_VIDEODRIVER, which users of the SDL-based window set to choose a video driver:
// a list that names drivers but not x11 still means no X11 window.
#pragma once

#include <string_view>

namespace platform::x11 {

// Whether `list` (comma-separated, blanks around names, any case; null or empty:
// no choice made) lets the window open on X11.
bool VideoDriverListAllowsX11(const char* list);

}  // namespace platform::x11
