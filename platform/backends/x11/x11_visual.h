// Which of the screen's visuals shows the palette, and how: true colour through a
// table of pixel values, or on a PseudoColor screen each palette index as its own
// pixel through a colormap that holds the palette.
#pragma once

#include <optional>

// Last: its macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xlib.h>

namespace platform::x11 {

enum class Showing {
  Channels,  // TrueColor: pixel values from the visual's channel masks
  Ramp,      // DirectColor: the same, through a colormap of ours holding an even ramp
  Palette,   // PseudoColor: pixel value = palette index
};

struct ChosenVisual {
  Visual* visual;
  int depth;
  Showing showing;
  bool isDefault;  // the screen's default visual, whose default colormap may serve
};

// Nothing when no visual of the screen can show the palette.
std::optional<ChosenVisual> ChooseVisual(Display* display, int screen);

}  // namespace platform::x11
