// The palette as pixels of a given format: each palette index's pixel value in a
// true-colour format given by its channel masks, or the index itself where a colormap
// holds the palette, stored as the bytes the buffer takes.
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
  std::uint32_t opaqueMask = 0;  // an alpha channel, set in every pixel
  bool indexed = false;          // the palette index is the pixel value
};

// B, G, R and a byte unused, in memory: a wl_shm XRGB8888 buffer and a 32-bit DIB.
inline constexpr PixelFormat kBgrx{0xFF0000, 0x00FF00, 0x0000FF, 4};
// R, G, B, A, opaque: a canvas's ImageData.
inline constexpr PixelFormat kRgba{0x0000FF, 0x00FF00, 0xFF0000, 4, ByteOrder::LeastSignificantFirst, 0xFF000000};
// R, G, B: a PNG palette entry.
inline constexpr PixelFormat kRgb{0x0000FF, 0x00FF00, 0xFF0000, 3};
// One byte, the index: an indexed PNG's sample.
inline constexpr PixelFormat kIndex{0, 0, 0, 1, ByteOrder::LeastSignificantFirst, 0, true};

// A component on a channel of `mask`: narrower than 8 bits its top bits, wider the
// nearest value, so that scaling back to 8 bits gives the component itself.
std::uint32_t ChannelValue(std::uint8_t component, std::uint32_t mask);

// Each palette index's pixel in `format`.
PixelTable PixelTableFor(const PixelFormat& format, const Palette& palette = DefaultPalette());

}  // namespace platform
