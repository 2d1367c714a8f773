// The atoms by name, interned together: Xlib sends the requests at once and then
// reads the replies, one round trip for all.
#include "platform/backends/x11/x11_atoms.h"

#include <array>
#include <string>

namespace platform::x11 {

bool InternAtoms(Display* display, int screen, Atoms& atoms) {
  std::string selection = "WM_S" + std::to_string(screen);
  std::array<char*, 16> names = {
      const_cast<char*>("WM_PROTOCOLS"),  // Xlib's signature; it only reads them
      const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_PING"),
      const_cast<char*>("_NET_WM_NAME"),
      const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_NET_WM_STATE"),
      const_cast<char*>("_NET_WM_STATE_MAXIMIZED_VERT"),
      const_cast<char*>("_NET_WM_STATE_MAXIMIZED_HORZ"),
      const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL"),
      const_cast<char*>("_NET_WM_ICON"),
      const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
      const_cast<char*>("_NET_WORKAREA"),
      const_cast<char*>("WM_COLORMAP_WINDOWS"),
      selection.data(),
  };
  std::array<Atom, names.size()> got{};
  if (XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, got.data()) == 0) return false;
  atoms = {got[0], got[1], got[2],  got[3],  got[4],  got[5],  got[6],  got[7],
           got[8], got[9], got[10], got[11], got[12], got[13], got[14], got[15]};
  return true;
}

}  // namespace platform::x11
