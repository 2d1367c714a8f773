// Reading a PNG file back with libpng, which checks every chunk's CRC and the zlib
// checksum: for the tests of the icon, the page's screenshots and the export.
#pragma once

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pngread {

struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "rgba(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")";
}

struct Decoded {
  bool ok = false;
  std::string message;
  int width = 0, height = 0, bitDepth = 0, colorType = -1;  // as the file stores them
  std::vector<png_color> palette;                           // as stored
  std::vector<std::uint8_t> pixels;                         // as Decode's `samples` asks
  Rgba At(int x, int y) const {
    const auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The file's bytes for libpng, which reads them row by row as the export's test does.
struct Source {
  const std::vector<std::uint8_t>& file;
  std::size_t at = 8;  // past the signature, checked apart
};

inline void ReadFrom(png_structp png, png_bytep data, std::size_t size) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->file.size() - source->at < size) png_error(png, "the file ends early");
  std::copy_n(source->file.begin() + static_cast<std::ptrdiff_t>(source->at), size, data);
  source->at += size;
}

inline void Refused(png_structp png, png_const_charp message) {
  static_cast<Decoded*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
inline void Ignored(png_structp, png_const_charp) {}

enum class Samples {
  Rgba,      // any PNG as 8-bit RGBA
  AsStored,  // an 8-bit palette's indices; of any other, the header and palette alone
};

// `d` and `source` outlive the setjmp: nothing with a destructor is made after it.
inline bool DecodeInto(Decoded& d, Source& source, Samples samples) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, Refused, Ignored);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadFrom);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  d.bitDepth = png_get_bit_depth(png, info);
  d.colorType = png_get_color_type(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colors, &count) != 0) d.palette.assign(colors, colors + count);
  const int channels = samples == Samples::Rgba ? 4 : 1;
  if (samples == Samples::Rgba) {
    png_set_expand(png);  // palette, grey below 8 bits and tRNS to 8-bit samples and alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  } else if (d.colorType != PNG_COLOR_TYPE_PALETTE || d.bitDepth != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(d.width) * channels;
  d.pixels.resize(rowBytes * d.height);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < d.height; ++y) png_read_row(png, &d.pixels[rowBytes * y], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline Decoded Decode(const std::vector<std::uint8_t>& file, Samples samples = Samples::Rgba) {
  Decoded d;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    d.message = "no PNG signature";
    return d;
  }
  Source source{file};
  d.ok = DecodeInto(d, source, samples);
  return d;
}

}  // namespace pngread
