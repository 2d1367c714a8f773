// The process-wide handlers of a connection's failures. They are Xlib's and the
// kernel's callbacks, so what they read is set before the connection is used.
#include "platform/backends/x11/x11_display_lost.h"

#include <atomic>

#include "platform/backends/posix/display_connection.h"

#include <X11/extensions/Xext.h>

namespace platform::x11 {
namespace {

std::atomic<unsigned long> watchedToplevel{0};
std::atomic<unsigned long> watchedChild{0};
std::atomic<bool> windowsGone{false};
bool trapping = false;
bool trapped = false;
XErrorHandler previousErrorHandler = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  if (trapping) {
    trapped = true;
    return 0;
  }
  if (windowsGone.load()) {
    // The puts and frees still in flight when another client destroyed the window.
    const unsigned long id = error->resourceid;
    if (id != 0 && (id == watchedToplevel.load() || id == watchedChild.load())) return 0;
    switch (error->error_code) {
      case BadWindow:
      case BadDrawable:
      case BadGC:
      case BadMatch: return 0;
      default: break;
    }
  }
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

int OnDisplayLost(Display*) { EndDisplayLost(); }

// libXext writes a line for each extension a server lacks; we ask for MIT-SHM and do
// without it.
int OnMissingExtension(Display*, const char*, const char*) { return 0; }

}  // namespace

void InstallConnectionHandlers() {
  static const bool installed = [] {
    LetOwnPipeSignalsPass();
    previousErrorHandler = XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnDisplayLost);
    XSetExtensionErrorHandler(OnMissingExtension);
    return true;
  }();
  (void)installed;
}

void WatchWindows(Window toplevel, Window child) {
  watchedToplevel = toplevel;
  watchedChild = child;
  windowsGone = false;
}

void MarkWindowsGone() { windowsGone = true; }

void BeginErrorTrap() {
  trapping = true;
  trapped = false;
}

bool EndErrorTrap(Display* display) {
  XSync(display, False);
  trapping = false;
  return trapped;
}

}  // namespace platform::x11
