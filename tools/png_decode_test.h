// Reading a PNG file back with libpng, which checks every chunk's CRC and the zlib
// checksum; for the test of the icon.
#pragma once

#include <png.h>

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

inline Decoded Decode(const std::vector<std::uint8_t>& file) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    image.format = PNG_FORMAT_RGBA;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) != 0;
  }
  d.message = image.message;
  png_image_free(&image);
  return d;
}

}  // namespace pngread
