// What a screen of `width` x `height` pixels should show of a surface at `scale`: each
// surface pixel as scale x scale, the strip left over on the right and at the bottom
// black. Worked out pixel by pixel, apart from the program's own magnifier.
#pragma once

#include <stdexcept>

#include "platform/palette.h"
#include "platform/surface.h"

namespace wintest {

inline platform::Surface Magnified(const platform::Surface& surface, int scale, int width, int height) {
  constexpr int kBlack = 0;
  if (platform::DefaultPalette()[kBlack] != platform::Rgb{0, 0, 0})
    throw std::logic_error("the palette's first colour is no longer black");
  platform::Surface screen(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = x / scale, sy = y / scale;
      screen.At(x, y) = sx < surface.width && sy < surface.height ? surface.At(sx, sy) : kBlack;
    }
  return screen;
}

}  // namespace wintest
