// Only the colours the map uses go into the PNG's palette, after the transparent
// entry of the margin; libpng writes the file.
#include "tools/river_icon.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/palette.h"
#include "platform/random.h"
#include "tables/folyo_generalas.h"

namespace icon {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(Rgba) == 4, "libpng reads the palette as packed RGBA");

// An 8-bit indexed PNG of kSize x kSize `indices` into `palette`, each entry with its
// own alpha.
std::vector<std::uint8_t> EncodeIndexed(const std::vector<Rgba>& palette, const std::vector<std::uint8_t>& indices) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  auto write = [&](void* memory, png_alloc_size_t* size) {
    return png_image_write_to_memory(&image, memory, size, 0, indices.data(), kSize, palette.data());
  };
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> png;
  if (write(nullptr, &size)) {  // the size first, then the bytes
    png.resize(size);
    if (write(png.data(), &size)) return png;
  }
  const std::string why = image.message;
  png_image_free(&image);
  throw std::runtime_error("libpng cannot write the icon: " + why);
}

}  // namespace

std::vector<std::uint8_t> IconPng(const FuggvenyTabla& map) {
  std::vector<Rgba> palette = {{0, 0, 0, 0}};
  std::array<int, 256> entryOf{};  // 0: the cell value has no entry yet
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize, 0);
  for (int r = 1; r <= map.N; ++r) {
    for (int c = 1; c <= map.M; ++c) {
      const int value = map.FV[r][c];
      if (entryOf[value] == 0) {
        if (palette.size() == 256) throw std::invalid_argument("the map uses more colours than a PNG palette holds");
        const platform::Rgb rgb = platform::DefaultPalette()[value];
        entryOf[value] = static_cast<int>(palette.size());
        palette.push_back({rgb.r, rgb.g, rgb.b, 255});
      }
      const int x0 = kMargin + kBlock * (c - 1), y0 = kMargin + kBlock * (r - 1);
      for (int y = y0; y < y0 + kBlock; ++y)
        std::fill_n(pixels.begin() + y * kSize + x0, kBlock, static_cast<std::uint8_t>(entryOf[value]));
    }
  }
  return EncodeIndexed(palette, pixels);
}

std::vector<std::uint8_t> RiverIconPng() {
  FuggvenyTabla map;
  platform::RandomSource source;
  FolyoGeneralas(map, source);
  return IconPng(map);
}

}  // namespace icon
