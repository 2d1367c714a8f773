// Chunks, zlib wrapper and stored blocks as PNG (ISO 15948) and RFC 1950/1951 lay them
// out; the image is small, so leaving it uncompressed costs little.
#include "tools/png_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace pngout {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  Put32(out, Crc32(std::span(out).subspan(typeAt)));
}

// A zlib stream of stored blocks; a stored block holds at most 65535 bytes.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32K window, no dictionary
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  Put32(out, Adler32(raw));
  return out;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % kMod;
    b = (b + a) % kMod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodeIndexed(int width, int height, std::span<const Rgba> palette,
                                        std::span<const std::uint8_t> indices) {
  if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width) * height)
    throw std::invalid_argument("the indices do not fill a width x height image");
  if (palette.empty() || palette.size() > 256) throw std::invalid_argument("a palette holds 1 to 256 entries");
  if (std::any_of(indices.begin(), indices.end(), [&](std::uint8_t i) { return i >= palette.size(); }))
    throw std::invalid_argument("an index lies beyond the palette");

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no filter choice, no interlace
  Chunk(out, "IHDR", header);

  std::vector<std::uint8_t> colours, alphas;
  for (const Rgba& c : palette) {
    colours.insert(colours.end(), {c.r, c.g, c.b});
    alphas.push_back(c.a);
  }
  Chunk(out, "PLTE", colours);
  // Trailing opaque entries may be left out of tRNS.
  while (!alphas.empty() && alphas.back() == 255) alphas.pop_back();
  if (!alphas.empty()) Chunk(out, "tRNS", alphas);

  std::vector<std::uint8_t> raw;
  raw.reserve(indices.size() + static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = indices.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  Chunk(out, "IDAT", StoredZlib(raw));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace pngout
