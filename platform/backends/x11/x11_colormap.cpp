// The window's colormap: the screen's default, an AllocNone one for another visual,
// an even ramp for DirectColor, or the palette itself for PseudoColor.
#include "platform/backends/x11/x11_colormap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/palette.h"

namespace platform::x11 {
namespace {

// 0..max as 16-bit colormap values that read back to the nearest 8-bit value, so that a
// DirectColor channel shows what a TrueColor one of its width would.
unsigned short RampValue(std::uint32_t value, std::uint32_t max) {
  // Adding max / 2 rounds the division to nearest, and 257 spreads the 8-bit result over 16 bits:
  // value 16 of 31 gives 4095 / 31 = 132, stored as 33924 (0x8484). max must not be 0.
  return static_cast<unsigned short>((value * 255 + max / 2) / max * 257);
}

void StoreRamp(Display* display, Colormap colormap, const Visual* visual) {
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  std::uint32_t maxima[3];
  int shifts[3];
  for (int c = 0; c < 3; ++c) {
    // Relies on nonzero masks of adjacent bits: 0xF800 gives shift 11 and maximum 31.
    shifts[c] = std::countr_zero(masks[c]);
    maxima[c] = static_cast<std::uint32_t>(masks[c] >> shifts[c]);
  }
  // The widest channel sets the count: 5, 6 and 5 bits need 64 entries.
  const std::uint32_t entries = std::max({maxima[0], maxima[1], maxima[2]}) + 1;
  std::vector<XColor> colors(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    unsigned short values[3];
    unsigned long pixel = 0;
    for (int c = 0; c < 3; ++c) {
      // A narrower channel stays at its last index once it runs out, so entry 40 of a 5-6-5 visual
      // writes red 31 again with the same value.
      const std::uint32_t index = std::min(i, maxima[c]);
      values[c] = RampValue(index, maxima[c]);
      pixel |= static_cast<unsigned long>(index) << shifts[c];
    }
    colors[i] = {pixel, values[0], values[1], values[2], DoRed | DoGreen | DoBlue, 0};
  }
  XStoreColors(display, colormap, colors.data(), static_cast<int>(entries));
}

void StorePalette(Display* display, Colormap colormap) {
  std::array<XColor, 256> colors;
  for (int i = 0; i < 256; ++i) {
    const Rgb c = DefaultPalette()[i];
    // The pixel is the palette index itself; times 257, a component of 255 becomes 65535, full
    // intensity.
    colors[i] = {static_cast<unsigned long>(i),
                 static_cast<unsigned short>(c.r * 257),
                 static_cast<unsigned short>(c.g * 257),
                 static_cast<unsigned short>(c.b * 257),
                 DoRed | DoGreen | DoBlue,
                 0};
  }
  XStoreColors(display, colormap, colors.data(), static_cast<int>(colors.size()));
}

}  // namespace

// The id is set in every case, but owned is filled only for a colormap created here, never for the
// screen's shared default.
WindowColormap MakeColormap(Display* display, int screen, const ChosenVisual& chosen) {
  const Window root = RootWindow(display, screen);
  WindowColormap out;
  switch (chosen.showing) {
    case Showing::Channels:
      if (chosen.isDefault) {
        out.id = DefaultColormap(display, screen);
        return out;
      }
      out.owned = ColormapResource(display, XCreateColormap(display, root, chosen.visual, AllocNone));
      break;
    case Showing::Ramp:
      // AllocAll makes every entry writable from the start, which XStoreColors needs; with
      // AllocNone the cells would first have to be allocated.
      out.owned = ColormapResource(display, XCreateColormap(display, root, chosen.visual, AllocAll));
      StoreRamp(display, out.owned.get(), chosen.visual);
      break;
    case Showing::Palette:
      out.owned = ColormapResource(display, XCreateColormap(display, root, chosen.visual, AllocAll));
      StorePalette(display, out.owned.get());
      break;
  }
  out.id = out.owned.get();
  return out;
}

}  // namespace platform::x11
