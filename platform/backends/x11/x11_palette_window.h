// On a PseudoColor screen, the picture's own window: a child at the top-left of the
// top-level, on the colormap that holds the palette, listed first in the top-level's
// WM_COLORMAP_WINDOWS. It takes only exposes, so keys pressed over it go on to the
// top-level.
#pragma once

#include "platform/backends/x11/x11_resources.h"
#include "platform/backends/x11/x11_visual.h"

namespace platform::x11 {

// Mapped at once; the top-level shows it when it is mapped itself. Resized to the
// magnified surface once the top-level's size is known.
WindowResource MakePaletteWindow(Display* display, Window parent, const ChosenVisual& chosen, Colormap colormap,
                                 int width, int height);

}  // namespace platform::x11
