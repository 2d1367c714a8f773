// The default visual where it serves; else a TrueColor one beside it, 24 bits first.
#include "platform/backends/x11/x11_visual.h"

#include <X11/Xutil.h>

namespace platform::x11 {

std::optional<ChosenVisual> ChooseVisual(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  switch (visual->c_class) {
    case TrueColor: return ChosenVisual{visual, depth, Showing::Channels, true};
    case DirectColor: return ChosenVisual{visual, depth, Showing::Ramp, true};
    case PseudoColor:
      // All 256 palette colours exactly, through a private colormap.
      if (depth >= 8 && visual->map_entries >= 256) return ChosenVisual{visual, depth, Showing::Palette, true};
      break;
    default: break;
  }
  // A grey or fixed-colour default: a true-colour visual beside it.
  for (const int wanted : {24, 32, 30, 16, 15, 8}) {
    XVisualInfo info{};
    if (XMatchVisualInfo(display, screen, wanted, TrueColor, &info) != 0)
      return ChosenVisual{info.visual, info.depth, Showing::Channels, false};
  }
  return std::nullopt;
}

}  // namespace platform::x11
