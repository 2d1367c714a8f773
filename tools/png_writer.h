// A minimal PNG writer for the icon: 8-bit indexed colour with per-entry alpha, the
// image data in stored (uncompressed) deflate blocks, so it needs no library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pngout {

struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// CRC-32 as PNG chunks use it (ISO 3309, reflected polynomial 0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
// The zlib stream's checksum (RFC 1950).
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

// A PNG file of `width` x `height` pixels, row by row, each an index into `palette`
// (1..256 entries). Throws std::invalid_argument when the sizes do not fit.
std::vector<std::uint8_t> EncodeIndexed(int width, int height, std::span<const Rgba> palette,
                                        std::span<const std::uint8_t> indices);

}  // namespace pngout
