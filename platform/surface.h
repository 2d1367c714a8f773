// The in-memory picture the graphics layer draws into: one palette index per pixel,
// row after row. It is the truth; a window only ever shows a copy of it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of pixels: (x, y) is its top-left one.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row-major

  Surface() = default;
  Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace platform
