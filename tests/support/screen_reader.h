// Reads what an X display shows into plain RGB pixels, through Xlib (XGetImage), in
// the colours the server's colormaps give the pixel values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace wintest {

using platform::Rgb;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row-major
  // Bits of each channel (red, green, blue) in the pixels read, from the TrueColor or
  // DirectColor visual's masks (the narrowest where several show); 8 when whole pixels
  // went through the colormap.
  std::array<int, 3> channelBits{8, 8, 8};
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A channel value of `bits` bits as 0..255, to the nearest (as the reader scales them).
std::uint8_t ScaleChannel(std::uint32_t value, int bits);

// TrueColor channels narrower than 8 bits are scaled up to 0..255 by ScaleChannel,
// wider ones down; DirectColor channels go through the colormap, and so do the whole
// pixels of PseudoColor, StaticColor and grey visuals. Where windows of one visual show,
// all pixels are read in the visual of the window read (the root's, say, even when one
// window of another visual covers it all); where windows of several visuals show, each
// window's pixels in its own visual through its own colormap.
// Each throws std::runtime_error when the display or the window cannot be read.

// The root window of `display` (":N"): through the root's colormap while the screen
// shows one visual.
Image Screenshot(const std::string& display);
// One window (an X id, as xdotool prints it), the part of it on the screen: its pixels
// read through its own colormap, which on an 8-bit screen may not be the root's.
Image Screenshot(const std::string& display, const std::string& window);
// The root window as the user sees it: through the installed colormap while the screen
// shows one visual (when windows have colormaps of their own), each window through its
// own colormap where several visuals show.
Image ScreenshotAsSeen(const std::string& display);

}  // namespace wintest
