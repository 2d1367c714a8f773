// The Windows icon (.ico) of the program: its PNG icon as the one image of an icon
// file, which Windows reads since Vista. All fields little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace icon {

inline constexpr std::size_t kIcoHeaderSize = 6;  // reserved 0, type 1 (icon), count
inline constexpr std::size_t kIcoEntrySize = 16;  // one directory entry per image
inline constexpr int kIcoMaxSide = 256;           // written as 0 in the entry's byte

struct PngSize {
  int width = 0, height = 0;
};

// The size in `png`'s header, or nothing when it is no PNG a Windows icon can hold
// (not the signature and IHDR first, or a side over 256).
inline std::optional<PngSize> PngSizeOf(const std::vector<std::uint8_t>& png) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::size_t kIhdrEnd = 8 + 8 + 8;  // signature, length and type, width and height
  if (png.size() < kIhdrEnd) return std::nullopt;
  for (std::size_t i = 0; i < 8; ++i)
    if (png[i] != kSignature[i]) return std::nullopt;
  if (std::string(png.begin() + 12, png.begin() + 16) != "IHDR") return std::nullopt;
  auto big_endian = [&png](std::size_t at) {
    return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
           static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
  };
  const std::uint32_t width = big_endian(16), height = big_endian(20);
  if (width == 0 || height == 0 || width > kIcoMaxSide || height > kIcoMaxSide) return std::nullopt;
  return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

// The icon file holding `png` as its one image, or nothing when PngSizeOf refuses it.
inline std::optional<std::vector<std::uint8_t>> IcoOfPng(const std::vector<std::uint8_t>& png) {
  const std::optional<PngSize> size = PngSizeOf(png);
  if (!size) return std::nullopt;
  std::vector<std::uint8_t> ico;
  auto put16 = [&ico](std::uint32_t v) {
    ico.push_back(static_cast<std::uint8_t>(v));
    ico.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto put32 = [&put16](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put16(0);
  put16(1);
  put16(1);
  ico.push_back(static_cast<std::uint8_t>(size->width % kIcoMaxSide));
  ico.push_back(static_cast<std::uint8_t>(size->height % kIcoMaxSide));
  ico.push_back(0);  // no palette of the entry's own: the PNG carries it
  ico.push_back(0);
  put16(1);   // colour planes
  put16(32);  // bits a pixel, as a PNG image's entry says whatever the PNG's own depth
  put32(static_cast<std::uint32_t>(png.size()));
  put32(kIcoHeaderSize + kIcoEntrySize);
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

}  // namespace icon
