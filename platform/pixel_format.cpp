#include "platform/pixel_format.h"

#include <bit>

namespace platform {

std::uint32_t ChannelValue(std::uint8_t component, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t max = mask >> shift;
  const std::uint32_t value = bits < 8 ? std::uint32_t{component} >> (8 - bits) : (component * max + 127) / 255;
  return value << shift;
}

std::uint32_t PixelValue(Rgb colour, const PixelFormat& format) {
  return ChannelValue(colour.r, format.redMask) | ChannelValue(colour.g, format.greenMask) |
         ChannelValue(colour.b, format.blueMask);
}

std::array<std::uint8_t, 4> PixelBytes(std::uint32_t value, const PixelFormat& format) {
  std::array<std::uint8_t, 4> bytes{};
  const int n = format.bytesPerPixel;
  for (int i = 0; i < n; ++i) {
    const int shift = 8 * (format.order == ByteOrder::LeastSignificantFirst ? i : n - 1 - i);
    bytes[i] = static_cast<std::uint8_t>(value >> shift);
  }
  return bytes;
}

PixelTable PixelTableFor(const PixelFormat& format) {
  PixelTable table{};
  for (int i = 0; i < 256; ++i) table[i] = PixelBytes(PixelValue(DefaultPalette()[i], format), format);
  return table;
}

PixelTable IndexPixelTable(int bytesPerPixel, ByteOrder order) {
  PixelTable table{};
  PixelFormat format;
  format.bytesPerPixel = bytesPerPixel;
  format.order = order;
  for (int i = 0; i < 256; ++i) table[i] = PixelBytes(static_cast<std::uint32_t>(i), format);
  return table;
}

}  // namespace platform
