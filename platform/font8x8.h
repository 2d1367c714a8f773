// The standard 8x8 code page 437 bitmap font: every byte of a text draws its glyph.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int kGlyphSize = 8;
using Glyph = std::array<std::uint8_t, kGlyphSize>;  // a row a byte, bit 0x80 leftmost

extern const std::array<Glyph, 256> kFont8x8;

}  // namespace platform
