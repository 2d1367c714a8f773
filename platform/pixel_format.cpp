/*
 * Scales each palette colour onto the format's channel masks, ORs the channels into one value and
 * stores that value byte by byte.
 */
#include "platform/pixel_format.h"

#include <bit>

namespace platform {

std::uint32_t ChannelValue(std::uint8_t component, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t max = mask >> shift;
  // Rounds to nearest when widening: 128 on a 10-bit channel gives (128 * 1023 + 127) / 255 = 514.
  const std::uint32_t value = bits < 8 ? std::uint32_t{component} >> (8 - bits) : (component * max + 127) / 255;
  return value << shift;
}

PixelTable PixelTableFor(const PixelFormat& format, const Palette& palette) {
  PixelTable table{};
  const int n = format.bytesPerPixel;
  for (int i = 0; i < 256; ++i) {
    const Rgb c = palette[i];
    const std::uint32_t value = format.indexed
                                    ? static_cast<std::uint32_t>(i)
                                    : ChannelValue(c.r, format.redMask) | ChannelValue(c.g, format.greenMask) |
                                          ChannelValue(c.b, format.blueMask) | format.opaqueMask;
    for (int b = 0; b < n; ++b) {
      // With three bytes, most significant first, b = 0 takes shift 16; bytes from n on stay zero.
      const int shift = 8 * (format.order == ByteOrder::LeastSignificantFirst ? b : n - 1 - b);
      table[i][b] = static_cast<std::uint8_t>(value >> shift);
    }
  }
  return table;
}

}  // namespace platform
