// The standard VGA default 256-colour palette, as 8-bit RGB (each 6-bit component times 4).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

const Palette& DefaultPalette();

}  // namespace platform
