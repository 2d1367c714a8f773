// Only the colours the map uses go into the PNG's palette, after the transparent
// entry of the margin.
#include "tools/river_icon.h"

#include <algorithm>
#include <array>

#include "platform/palette.h"
#include "platform/random.h"
#include "tables/folyo_generalas.h"
#include "tools/png_writer.h"

namespace icon {

std::vector<std::uint8_t> IconPng(const FuggvenyTabla& map) {
  std::vector<pngout::Rgba> palette = {{0, 0, 0, 0}};
  std::array<int, 256> entryOf{};  // 0: the cell value has no entry yet
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize, 0);
  for (int r = 1; r <= map.N; ++r) {
    for (int c = 1; c <= map.M; ++c) {
      const int value = map.FV[r][c];
      if (entryOf[value] == 0) {
        const platform::Rgb rgb = platform::DefaultPalette()[value];
        entryOf[value] = static_cast<int>(palette.size());
        palette.push_back({rgb.r, rgb.g, rgb.b, 255});
      }
      const int x0 = kMargin + kBlock * (c - 1), y0 = kMargin + kBlock * (r - 1);
      for (int y = y0; y < y0 + kBlock; ++y)
        std::fill_n(pixels.begin() + y * kSize + x0, kBlock, static_cast<std::uint8_t>(entryOf[value]));
    }
  }
  return pngout::EncodeIndexed(kSize, kSize, palette, pixels);
}

std::vector<std::uint8_t> RiverIconPng() {
  FuggvenyTabla map;
  platform::RandomSource source;
  FolyoGeneralas(map, source);
  return IconPng(map);
}

}  // namespace icon
