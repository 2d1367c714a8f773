// The top-level's attributes and properties, set before it is mapped where a window
// manager runs, so that it manages the window as it is meant to be from the start.
#include "platform/backends/x11/x11_window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/utf8.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

// Format 32 items travel from Xlib as longs, whatever a long's width.
template <typename Item>
void Set(Display* display, Window window, Atom property, Atom type, const Item* items, std::size_t count) {
  // For format 32 Xlib reads an array of longs, so where a long has 8 bytes an array of 4-byte
  // ints would be read past its end.
  static_assert(sizeof(Item) == 1 || sizeof(Item) == sizeof(long));
  XChangeProperty(display, window, property, type, sizeof(Item) == 1 ? 8 : 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items), static_cast<int>(count));
}

// The length comes from the view, so zero bytes inside the text are sent too and a terminator only
// if the view covers it.
void SetText(Display* display, Window window, Atom property, Atom type, std::string_view text) {
  Set(display, window, property, type, text.data(), text.size());
}

}  // namespace

Window CreateWindow(Display* display, Window parent, Area place, const ChosenVisual& chosen, Colormap colormap,
                    long events) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  // Must be set along with the colormap: the defaults copy the parent's, and the server answers
  // BadMatch when the chosen visual or depth differs from the parent's.
  attributes.border_pixel = 0;
  attributes.colormap = colormap;
  attributes.event_mask = events;
  // A width or height of 0 would be a BadValue error, hence at least 1 each.
  return XCreateWindow(display, parent, place.x, place.y, static_cast<unsigned>(std::max(place.width, 1)),
                       static_cast<unsigned>(std::max(place.height, 1)), 0, chosen.depth, InputOutput, chosen.visual,
                       CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
}

WindowResource MakeToplevel(Display* display, int screen, const ChosenVisual& chosen, Colormap colormap, Area place) {
  return WindowResource(display,
                        CreateWindow(display, RootWindow(display, screen), place, chosen, colormap, kWindowEvents));
}

void DescribeToplevel(Display* display, Window id, const Atoms& atoms, Area place, std::string_view utf8Title,
                      const Surface& icon) {
  // WM_NAME's type STRING is Latin-1; what lies beyond it reads as '?'.
  std::string latin1;
  for (const char32_t c : DecodeUtf8(utf8Title)) latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
  SetText(display, id, XA_WM_NAME, XA_STRING, latin1);
  SetText(display, id, XA_WM_ICON_NAME, XA_STRING, latin1);
  SetText(display, id, atoms.netWmName, atoms.utf8String, utf8Title);
  static constexpr char kClass[] = "nagyito\0nagyito";  // instance and class, as the executable is named
  SetText(display, id, XA_WM_CLASS, XA_STRING, std::string_view(kClass, sizeof kClass));
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) SetText(display, id, XA_WM_CLIENT_MACHINE, XA_STRING, host);
  const long pid = getpid();
  Set(display, id, atoms.netWmPid, XA_CARDINAL, &pid, 1);

  const Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
  Set(display, id, atoms.wmProtocols, XA_ATOM, protocols, 2);
  Set(display, id, atoms.netWmWindowType, XA_ATOM, &atoms.netWmWindowTypeNormal, 1);
  const Atom maximized[] = {atoms.netWmStateMaximizedVert, atoms.netWmStateMaximizedHorz};
  Set(display, id, atoms.netWmState, XA_ATOM, maximized, 2);
  // _NET_WM_ICON: the width, the height, then each pixel as opaque ARGB.
  if (!icon.pixels.empty()) {
    std::vector<long> items{icon.width, icon.height};
    for (const std::uint8_t index : icon.pixels) {
      const Rgb c = DefaultPalette()[index];
      items.push_back(static_cast<long>(0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b));
    }
    Set(display, id, atoms.netWmIcon, XA_CARDINAL, items.data(), items.size());
  }

  XSizeHints size{};
  size.flags = USPosition | PSize;
  size.x = place.x;
  size.y = place.y;
  size.width = place.width;
  size.height = place.height;
  XSetWMNormalHints(display, id, &size);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, id, &hints);
}

}  // namespace platform::x11
