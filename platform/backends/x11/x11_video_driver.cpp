// SDL_VIDEODRIVER read as the SDL build read it: comma-separated names, blanks and
// case ignored.
#include "platform/backends/x11/x11_video_driver.h"

#include <algorithm>
#include <cctype>

namespace platform::x11 {

bool VideoDriverListAllowsX11(const char* list) {
  if (list == nullptr || *list == '\0') return true;
  std::string_view rest = list;
  while (!rest.empty()) {
    // With no comma left, find gives npos, which min turns into the end of the list.
    const std::size_t comma = std::min(rest.find(','), rest.size());
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    if (name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'x' && name.substr(1) == "11")
      return true;
    // In "x11,wayland" this skips 4 characters; for a last name the cap stops at the end, as a
    // longer prefix would be undefined behaviour.
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  // A list of nothing but commas or blanks also ends here.
  return false;
}

}  // namespace platform::x11
