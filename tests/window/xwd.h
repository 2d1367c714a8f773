// Reads the screenshots that `xwd` writes (XWD version 7) into plain RGB pixels, and
// takes them from a display.
#pragma once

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
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// TrueColor and DirectColor ZPixmap dumps of 8 to 32 bits per pixel in either byte
// order; TrueColor channels narrower than 8 bits are scaled up to 0..255, DirectColor
// ones go through the dumped colormap. Throws std::runtime_error on a file it cannot
// read, saying why.
Image ParseXwd(std::string_view file);

// The root window of `display` (":N"), through `xwd -root`.
Image Screenshot(const std::string& display);

}  // namespace wintest
