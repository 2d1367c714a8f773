/*
 * Asks the server first for the owner of a per-screen selection, then for a window property on the
 * root, which is read only when the selection has no owner.
 */
#include "platform/backends/x11_window_manager.h"

#include <X11/Xatom.h>

#include <string>

namespace platform {

bool WindowManagerRuns(Display* display, int screen) {
  const std::string selection = "WM_S" + std::to_string(screen);
  if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != 0) return true;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const bool found = XGetWindowProperty(display, RootWindow(display, screen), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &after, &data) == Success &&
                     data != nullptr && items == 1;
  // Freed whatever the item count, as Xlib can hand back a buffer with no items.
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace platform
