// The palette as a window's pixels: each palette index's pixel value in a true-colour
// format given by its channel masks, stored as the bytes the window's buffer takes.
#pragma once

#include <cstdint>

#include "platform/magnify.h"
#include "platform/palette.h"

namespace platform {

enum class ByteOrder { LeastSignificantFirst, MostSignificantFirst };

struct PixelFormat {
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  int bytesPerPixel = 4;
  ByteOrder order = ByteOrder::LeastSignificantFirst;
};

// A component on a channel of `mask`: narrower than 8 bits its top bits, wider the
// nearest value, so that scaling back to 8 bits gives the component itself.
std::uint32_t ChannelValue(std::uint8_t component, std::uint32_t mask);

std::uint32_t PixelValue(Rgb colour, const PixelFormat& format);

// `value`'s bytes as the format stores them.
std::array<std::uint8_t, 4> PixelBytes(std::uint32_t value, const PixelFormat& format);

// Each palette index's pixel in `format`.
PixelTable PixelTableFor(const PixelFormat& format);

// On a palette-indexed window whose colormap holds the palette: each index is its own pixel.
PixelTable IndexPixelTable(int bytesPerPixel, ByteOrder order);

}  // namespace platform
