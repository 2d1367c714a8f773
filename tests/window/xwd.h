// Reads the screenshots that `xwd` writes (XWD version 7) into plain RGB pixels, and
// takes them from a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"

namespace wintest {

using platform::Rgb;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row-major
  // Bits of each channel (red, green, blue) in the dumped pixels, from the masks; 8 when
  // whole pixels went through the colormap.
  std::array<int, 3> channelBits{8, 8, 8};
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A channel value of `bits` bits as 0..255, to the nearest (as the reader scales them).
std::uint8_t ScaleChannel(std::uint32_t value, int bits);

// ZPixmap dumps of 8 to 32 bits per pixel in either byte order. TrueColor channels
// narrower than 8 bits are scaled up to 0..255 by ScaleChannel, wider ones down;
// DirectColor channels go through the dumped colormap, and so do the whole pixels of
// PseudoColor, StaticColor and grey visuals. Throws std::runtime_error on a file it
// cannot read, saying why.
Image ParseXwd(std::string_view file);

// The root window of `display` (":N"), through `xwd -root`.
Image Screenshot(const std::string& display);
// One window (an X id), through `xwd -id`: its pixels read through its own colormap,
// which on an 8-bit screen may not be the root's.
Image Screenshot(const std::string& display, const std::string& window);
// The root window as `xwd -root -icmap` reads it: through the installed colormap while
// the screen shows one visual (what the user sees when windows have colormaps of their
// own), each window through its own colormap where several visuals show.
Image ScreenshotAsSeen(const std::string& display);

}  // namespace wintest
