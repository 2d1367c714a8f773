// Reading a PNG file back with libpng, which checks every chunk's CRC and the zlib
// checksum; for the test of the icon.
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
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Rgba At(int x, int y) const {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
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

// Any PNG as 8-bit RGBA. `d` and `source` outlive the setjmp: nothing with a destructor
// is made after it.
inline bool DecodeInto(Decoded& d, Source& source) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, Refused, Ignored);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadFrom);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_set_expand(png);  // palette, grey below 8 bits and tRNS to 8-bit samples and alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  d.rgba.resize(static_cast<std::size_t>(d.width) * d.height * 4);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < d.height; ++y) png_read_row(png, &d.rgba[static_cast<std::size_t>(y) * d.width * 4], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline Decoded Decode(const std::vector<std::uint8_t>& file) {
  Decoded d;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    d.message = "no PNG signature";
    return d;
  }
  Source source{file};
  d.ok = DecodeInto(d, source);
  return d;
}

}  // namespace pngread
