// The colormap the window shows through: the screen's own where it serves, else one
// of ours, filled for the visual.
#pragma once

#include "platform/backends/x11/x11_resources.h"
#include "platform/backends/x11/x11_visual.h"

namespace platform::x11 {

// Ours (owned) or the default's id (not owned: `owned` stays empty).
struct WindowColormap {
  ColormapResource owned;
  Colormap id = 0;
};

WindowColormap MakeColormap(Display* display, int screen, const ChosenVisual& chosen);

}  // namespace platform::x11
