// Which of the screen's visuals shows the palette, and how: true colour through a
// table of pixel values, or on a PseudoColor screen each palette index as its own
// pixel; and the colormap the window shows through.
#pragma once

#include <optional>

#include "platform/backends/x11/x11_resources.h"

namespace platform::x11 {

enum class Showing {
  Channels,  // TrueColor: pixel values from the visual's channel masks
  Ramp,      // DirectColor: the same, through a colormap of ours holding an even ramp
  Palette,   // PseudoColor: pixel value = palette index, through a colormap holding the palette
};

struct ChosenVisual {
  Visual* visual;
  int depth;
  Showing showing;
  bool isDefault;  // the screen's default visual, whose default colormap may serve
};

// Nothing when no visual of the screen can show the palette.
std::optional<ChosenVisual> ChooseVisual(Display* display, int screen);

// Ours, filled for the visual; empty where the screen's default colormap serves.
ColormapResource MakeColormap(Display* display, int screen, const ChosenVisual& chosen);

}  // namespace platform::x11
