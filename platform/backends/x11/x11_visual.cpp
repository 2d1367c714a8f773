// The default visual where it serves, else a TrueColor one beside it, 24 bits first;
// the screen's default colormap, an AllocNone one for another visual, an even ramp
// for DirectColor, or the palette itself for PseudoColor.
#include "platform/backends/x11/x11_visual.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/palette.h"

#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

// 0..max as 16-bit colormap values that read back to the nearest 8-bit value, so that a
// DirectColor channel shows what a TrueColor one of its width would.
unsigned short RampValue(std::uint32_t value, std::uint32_t max) {
  return static_cast<unsigned short>((value * 255 + max / 2) / max * 257);
}

void StoreRamp(Display* display, Colormap colormap, const Visual* visual) {
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  const auto maximum = [&](int c) { return static_cast<std::uint32_t>(masks[c] >> std::countr_zero(masks[c])); };
  const std::uint32_t entries = std::max({maximum(0), maximum(1), maximum(2)}) + 1;
  std::vector<XColor> colors(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    unsigned short values[3];
    unsigned long pixel = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t index = std::min(i, maximum(c));
      values[c] = RampValue(index, maximum(c));
      pixel |= static_cast<unsigned long>(index) << std::countr_zero(masks[c]);
    }
    colors[i] = {pixel, values[0], values[1], values[2], DoRed | DoGreen | DoBlue, 0};
  }
  XStoreColors(display, colormap, colors.data(), static_cast<int>(entries));
}

void StorePalette(Display* display, Colormap colormap) {
  const auto wide = [](std::uint8_t value) { return static_cast<unsigned short>(value * 257); };
  std::array<XColor, 256> colors;
  for (int i = 0; i < 256; ++i) {
    const Rgb c = DefaultPalette()[i];
    colors[i] = {static_cast<unsigned long>(i), wide(c.r), wide(c.g), wide(c.b), DoRed | DoGreen | DoBlue, 0};
  }
  XStoreColors(display, colormap, colors.data(), static_cast<int>(colors.size()));
}

}  // namespace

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

ColormapResource MakeColormap(Display* display, int screen, const ChosenVisual& chosen) {
  if (chosen.showing == Showing::Channels && chosen.isDefault) return {};
  const Window root = RootWindow(display, screen);
  const int alloc = chosen.showing == Showing::Channels ? AllocNone : AllocAll;
  ColormapResource colormap(display, XCreateColormap(display, root, chosen.visual, alloc));
  if (chosen.showing == Showing::Ramp) StoreRamp(display, colormap.get(), chosen.visual);
  if (chosen.showing == Showing::Palette) StorePalette(display, colormap.get());
  return colormap;
}

}  // namespace platform::x11
