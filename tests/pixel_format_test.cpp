// The palette as the pixels of a window's format: channel widths narrower and wider
// than 8 bits, and both byte orders.
#include "platform/pixel_format.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Bytes = std::array<std::uint8_t, 4>;

TEST(PixelFormatTest, EachFormatStoresThePaletteColourAsItsBytes) {
  // Palette 12 is (252, 84, 84), 14 (252, 252, 84); 0 is black.
  struct Case {
    const char* name;
    PixelFormat format;
    int index;
    // Comparison covers all four bytes even for narrower formats, whose unused bytes at the end
    // must be 0.
    Bytes bytes;
  };
  // In the 5-6-5 case the parts join to 31 << 11 | 21 << 5 | 10 = 0xfaaa, stored low byte first as
  // aa, fa. With blue on top, 10 << 10 | 31 << 5 | 31 = 0x2bff is stored high byte first. The
  // 10-bit case joins 1011, 337 and 337 to 0x3f354551.
  const Case cases[] = {
      {"XRGB, least significant byte first",
       {0xff0000, 0xff00, 0xff, 4, ByteOrder::LeastSignificantFirst},
       12,
       {84, 84, 252, 0}},
      {"XRGB, most significant byte first",
       {0xff0000, 0xff00, 0xff, 4, ByteOrder::MostSignificantFirst},
       12,
       {0, 252, 84, 84}},
      {"packed 24 bits, most significant first",
       {0xff0000, 0xff00, 0xff, 3, ByteOrder::MostSignificantFirst},
       12,
       {252, 84, 84, 0}},
      // 5-6-5 keeps each component's top bits: 252 >> 3 = 31, 84 >> 2 = 21, 84 >> 3 = 10.
      {"5-6-5", {0xf800, 0x07e0, 0x001f, 2, ByteOrder::LeastSignificantFirst}, 12, {0xaa, 0xfa, 0, 0}},
      {"5-5-5 with blue on top", {0x001f, 0x03e0, 0x7c00, 2, ByteOrder::MostSignificantFirst}, 14, {0x2b, 0xff, 0, 0}},
      // 10 bits: the nearest of 1023 steps, (252 * 1023 + 127) / 255 = 1011, 84 -> 337.
      {"10-10-10", {0x3ff00000, 0xffc00, 0x3ff, 4, ByteOrder::LeastSignificantFirst}, 12, {0x51, 0x45, 0x35, 0x3f}},
      {"black is all zeros", {0xff0000, 0xff00, 0xff, 4, ByteOrder::LeastSignificantFirst}, 0, {0, 0, 0, 0}},
      {"a canvas's RGBA, opaque", kRgba, 12, {252, 84, 84, 255}},
      {"a PNG palette entry", kRgb, 14, {252, 252, 84, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelTableFor(c.format)[c.index], c.bytes) << c.name;
}

TEST(PixelFormatTest, WideChannelsReadBackAsTheComponentItself) {
  for (const std::uint32_t mask : {0x3ffu, 0xfffu, 0xffffu})
    for (int component = 0; component < 256; ++component) {
      const std::uint32_t value = ChannelValue(static_cast<std::uint8_t>(component), mask);
      // Scales the value back to 8 bits, adding half the mask to round to the nearest. In 10 bits,
      // 84 becomes 337, and (337 * 255 + 511) / 1023 gives 84 again.
      EXPECT_EQ((value * 255 + mask / 2) / mask, static_cast<std::uint32_t>(component)) << std::hex << mask;
    }
}

TEST(PixelFormatTest, AnIndexedWindowShowsEachIndexAsItsOwnPixel) {
  const PixelTable one = PixelTableFor(kIndex);
  // With two bytes and the most significant first, an index below 256 fits in the second byte and
  // leaves the first at 0.
  const PixelTable two = PixelTableFor({.bytesPerPixel = 2, .order = ByteOrder::MostSignificantFirst, .indexed = true});
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(one[i][0], i);
    EXPECT_EQ(two[i][0], 0);
    EXPECT_EQ(two[i][1], i);
  }
}

}  // namespace
