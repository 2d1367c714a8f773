// Only the colours the map uses go into the PNG's palette, after the transparent
// entry of the margin; libpng writes the file.
#include "tools/river_icon.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/palette.h"
#include "platform/random.h"
#include "tables/folyo_generalas.h"

namespace icon {
namespace {

void Append(png_structp png, png_bytep data, std::size_t size) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    file->insert(file->end(), data, data + size);
  } catch (const std::bad_alloc&) {  // no exception through libpng
    png_error(png, "out of memory");
  }
}

int BitsFor(std::size_t entries) { return entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8; }

// An indexed PNG of kSize x kSize `indices` into `colours`, the first entry transparent
// and the rest opaque, row by row as the export writes its pictures. Packed into as few
// bits a pixel as the palette allows.
std::vector<std::uint8_t> EncodeIndexed(const std::vector<png_color>& colours,
                                        const std::vector<std::uint8_t>& indices) {
  static constexpr png_byte kTransparent = 0;  // entries past the alpha given are opaque
  std::vector<std::uint8_t> file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng cannot write the icon");
  }
  png_set_write_fn(png, &file, Append, nullptr);
  png_set_IHDR(png, info, kSize, kSize, BitsFor(colours.size()), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_set_tRNS(png, info, &kTransparent, 1, nullptr);
  png_write_info(png, info);
  png_set_packing(png);  // one index a byte in, `bits` a pixel in the file
  for (int y = 0; y < kSize; ++y) png_write_row(png, &indices[static_cast<std::size_t>(y) * kSize]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

}  // namespace

std::vector<std::uint8_t> IconPng(const FuggvenyTabla& map) {
  std::vector<png_color> colours = {{0, 0, 0}};
  std::array<int, 256> entryOf{};  // 0: the cell value has no entry yet
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize, 0);
  for (int r = 1; r <= map.N; ++r) {
    for (int c = 1; c <= map.M; ++c) {
      const int value = map.FV[r][c];
      if (entryOf[value] == 0) {
        if (colours.size() == 256) throw std::invalid_argument("the map uses more colours than a PNG palette holds");
        const platform::Rgb rgb = platform::DefaultPalette()[value];
        entryOf[value] = static_cast<int>(colours.size());
        colours.push_back({rgb.r, rgb.g, rgb.b});
      }
      const int x0 = kMargin + kBlock * (c - 1), y0 = kMargin + kBlock * (r - 1);
      for (int y = y0; y < y0 + kBlock; ++y)
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kSize + x0, kBlock,
                    static_cast<std::uint8_t>(entryOf[value]));
    }
  }
  return EncodeIndexed(colours, pixels);
}

std::vector<std::uint8_t> RiverIconPng() {
  FuggvenyTabla map;
  platform::RandomSource source;
  FolyoGeneralas(map, source);
  return IconPng(map);
}

}  // namespace icon
