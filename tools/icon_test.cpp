// The committed icon: what the generator makes now, and the river map it must show,
// read back by libpng.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/palette.h"
#include "platform/random.h"
#include "tables/folyo_generalas.h"
#include "tools/png_decode_test.h"
#include "tools/river_icon.h"

#ifndef NAGYITO_ICON
#error "NAGYITO_ICON must name the committed icon"
#endif

namespace {

using pngread::Decode;
using pngread::Decoded;
using pngread::Rgba;

TEST(RiverIcon, TheCommittedIconIsTheRiverMapDoubledOnATransparentSquare) {
  std::ifstream in(NAGYITO_ICON, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << NAGYITO_ICON;
  const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(in), {}};
  // Byte equality also covers the encoding; the pixel checks below compare the picture with a map
  // generated separately from the icon's code.
  EXPECT_TRUE(committed == icon::RiverIconPng())
      << NAGYITO_ICON << " is stale: regenerate it with build/tools/nagyito_make_icon " << NAGYITO_ICON;

  static FuggvenyTabla map;
  platform::RandomSource source;
  FolyoGeneralas(map, source);
  const Decoded d = Decode(committed);
  // These checks are fatal because At indexes the pixels without a bounds check.
  ASSERT_TRUE(d.ok) << d.message;
  ASSERT_EQ(d.width, 256);
  ASSERT_EQ(d.height, 256);
  int transparent = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Each map cell covers 2 x 2 pixels and indices start at 1: x = 28 and 29 give column 1, x =
      // 227 gives 100 and 228 gives 101, outside. Division truncates towards zero, so x = 27 also
      // gives 1; hence the separate tests for x and y below 28.
      const int r = (y - 28) / 2 + 1, c = (x - 28) / 2 + 1;
      if (x < 28 || y < 28 || r > 100 || c > 100) {
        transparent += d.At(x, y).a == 0;
        continue;
      }
      const platform::Rgb want = platform::DefaultPalette()[map.FV[r][c]];
      ASSERT_EQ(d.At(x, y), (Rgba{want.r, want.g, want.b, 255})) << "at " << x << ", " << y;
    }
  }
  // 65536 - 40000 = 25536, reached only if every margin pixel has alpha 0.
  EXPECT_EQ(transparent, 256 * 256 - 200 * 200) << "the margin is transparent";
}

}  // namespace
