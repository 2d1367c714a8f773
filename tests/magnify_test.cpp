// The window backends' magnifier: every buffer byte against what it must hold, worked
// out pixel by pixel, so that a byte written too many or too few shows.
#include "platform/magnify.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::Area;
using platform::PixelBuffer;
using platform::Surface;

// The value buffers start with. None of the bytes that Table gives for Picture's indexes 1 to 12,
// nor those of kBlack, equals it, so a stray write cannot pass for an untouched byte.
constexpr std::uint8_t kUntouched = 0xEE;
constexpr std::array<std::uint8_t, 4> kBlack = {0xB0, 0xB1, 0xB2, 0xB3};
constexpr int kPad = 3;  // bytes past each row's pixels, which are never to be written

// Four bytes that differ from each other and from every other index's.
platform::PixelTable Table() {
  platform::PixelTable table;
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    // Index 1 becomes 0x01, 0x54, 0xAB, 0xFE, so bytes written in the wrong order show as well as
    // a wrong index.
    table[i] = {b, static_cast<std::uint8_t>(b ^ 0x55), static_cast<std::uint8_t>(b ^ 0xAA),
                static_cast<std::uint8_t>(~b)};
  }
  return table;
}

// The indexes run from 1 to 12 row by row, for example 1 + 2 + 4 * 1 = 7 at (2, 1). No two pixels
// are alike, so a pixel taken from the wrong place shows.
Surface Picture() {
  Surface surface(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) surface.At(x, y) = static_cast<std::uint8_t>(1 + x + 4 * y);
  return surface;
}

// The bytes are declared before the view because members are initialised in that order and the
// view points into them. A copied Buffer would have a view of the original's bytes. The pitch
// includes the padding: 8 pixels of 3 bytes make 27 bytes a row.
struct Buffer {
  Buffer(int width, int height, int bytesPerPixel)
      : bytes(static_cast<std::size_t>((width * bytesPerPixel + kPad) * height), kUntouched),
        view{bytes.data(), width * bytesPerPixel + kPad, width, height, bytesPerPixel} {}
  std::vector<std::uint8_t> bytes;
  PixelBuffer view;
};

// What each byte must hold: `pixel(x, y)` gives a buffer pixel's bytes, or null to
// leave it untouched.
template <typename PixelAt>
std::string Compare(const Buffer& buffer, PixelAt pixel) {
  const PixelBuffer& v = buffer.view;
  std::string wrong;
  int count = 0;
  for (int y = 0; y < v.height; ++y)
    for (std::ptrdiff_t i = 0; i < v.pitch; ++i) {
      const int x = static_cast<int>(i / v.bytesPerPixel);
      // Padding bytes divide to an x of at least the width, so `pixel` is not asked about them and
      // they must be untouched: with 4 pixels of 4 bytes, bytes 16 to 18 give x = 4.
      const std::uint8_t* want = x < v.width ? pixel(x, y) : nullptr;
      const std::uint8_t expected = want != nullptr ? want[i % v.bytesPerPixel] : kUntouched;
      const std::uint8_t got = buffer.bytes[static_cast<std::size_t>(y * v.pitch + i)];
      // The count goes up for every wrong byte, but just the first five are described, which keeps
      // the message short when a whole row is off.
      if (got != expected && ++count <= 5)
        wrong += " byte " + std::to_string(i) + " of row " + std::to_string(y) + ": " + std::to_string(got) +
                 " instead of " + std::to_string(expected) + ";";
    }
  return count == 0 ? "" : std::to_string(count) + " bytes wrong:" + wrong;
}

struct Layout {
  const char* name;
  // Counted in buffer pixels, not surface pixels: -1 at scale 3 leaves a buffer of 11 x 8, which
  // cuts through the last row and column of squares instead of dropping them whole.
  int extraWidth, extraHeight;  // the buffer against the magnified 4 x 3 surface
  std::vector<Area> areas;
};

const Layout kLayouts[] = {
    {"Whole", 0, 0, {{0, 0, 4, 3}}},
    {"WholeCutAtTheEdge", -1, -1, {{0, 0, 4, 3}}},
    {"WholeInALargerBuffer", 2, 1, {{0, 0, 4, 3}}},
    {"TwoAreas", 0, 0, {{1, 0, 2, 1}, {3, 2, 1, 1}}},
    // At scale 1 both lie wholly beyond the buffer; larger, partly.
    {"AreasAtTheCutEdge", -1, -1, {{3, 0, 1, 3}, {0, 2, 4, 1}}},
};

using MagnifyCase = std::tuple<int, int, Layout>;  // scale, bytes a pixel, layout

class Magnify : public ::testing::TestWithParam<MagnifyCase> {};

TEST_P(Magnify, WritesEachAreasPixelsAsSquaresWithinTheBufferAndNothingElse) {
  const auto& [scale, bytesPerPixel, layout] = GetParam();
  const Surface surface = Picture();
  const platform::PixelTable table = Table();
  Buffer buffer(4 * scale + layout.extraWidth, 3 * scale + layout.extraHeight, bytesPerPixel);
  platform::MagnifyAreas(surface, layout.areas, scale, table, buffer.view);
  EXPECT_EQ(Compare(buffer,
                    [&](int x, int y) -> const std::uint8_t* {
                      // Division takes a buffer pixel back to its surface pixel: at scale 3,
                      // columns 6 to 8 give sx = 2. In a buffer larger than the surface, sx can
                      // reach 4 or more. No area holds such a pixel, so it is expected untouched
                      // and the surface is not read out of range.
                      const int sx = x / scale, sy = y / scale;
                      for (const Area& a : layout.areas)
                        if (sx >= a.x && sx < a.x + a.width && sy >= a.y && sy < a.y + a.height)
                          return table[surface.At(sx, sy)].data();
                      return nullptr;
                    }),
            "");
}

// Three scales, four pixel sizes and five layouts make 60 cases. The three parts of the name
// together keep each case's name unique, which GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Unit, Magnify,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(1, 2, 3, 4),
                                            ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                           return std::string(std::get<2>(info.param).name) + "_Scale" +
                                  std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "Bytes";
                         });

using FillCase = std::tuple<int, int, std::pair<int, int>>;  // scale, bytes a pixel, buffer beyond the surface

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, PaintsBlackOnlyWhatLiesBeyondTheMagnifiedSurface) {
  const auto& [scale, bytesPerPixel, extra] = GetParam();
  const Surface surface = Picture();
  // A pair of {-1, -1} makes the buffer smaller than the magnified surface, so nothing lies beyond
  // it and no byte may change. {0, 2} leaves a strip below and {3, 0} one on the right.
  Buffer buffer(4 * scale + extra.first, 3 * scale + extra.second, bytesPerPixel);
  platform::FillBeyond(surface, scale, kBlack, buffer.view);
  EXPECT_EQ(Compare(buffer,
                    [&](int x, int y) -> const std::uint8_t* {
                      // The two conditions are joined by "or" so that the corner counts too: with
                      // {2, 1} at scale 1 the buffer is 6 x 4, and columns 4 and 5 and the whole
                      // of row 3 are black.
                      return x >= 4 * scale || y >= 3 * scale ? kBlack.data() : nullptr;
                    }),
            "");
}

std::string FillName(const ::testing::TestParamInfo<FillCase>& info) {
  const auto& [scale, bytesPerPixel, extra] = info.param;
  // GoogleTest allows letters, digits and underscores in these names, so a minus sign is spelled
  // out: {-1, -1} gives "BeyondMinus1xMinus1".
  auto n = [](int v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v); };
  return "Beyond" + n(extra.first) + "x" + n(extra.second) + "_Scale" + std::to_string(scale) + "_" +
         std::to_string(bytesPerPixel) + "Bytes";
}

INSTANTIATE_TEST_SUITE_P(Unit, Fill,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(std::pair{0, 0}, std::pair{2, 1}, std::pair{0, 2},
                                                              std::pair{3, 0}, std::pair{-1, -1})),
                         FillName);

}  // namespace
