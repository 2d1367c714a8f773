// The surface's pixels written into a pixel buffer (a window's, a canvas's, a PNG's
// row), through a table from palette index to the buffer's pixel bytes, each surface
// pixel as a square of scale x scale. Nearest neighbour: nothing is blended.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/surface.h"

namespace platform {

// Each palette index's pixel, as the bytes to store (up to 4).
using PixelTable = std::array<std::array<std::uint8_t, 4>, 256>;

// A buffer of `width` x `height` pixels of `bytesPerPixel` bytes, rows `pitch` apart.
struct PixelBuffer {
  std::uint8_t* pixels;
  std::ptrdiff_t pitch;
  int width, height, bytesPerPixel;
};

// Where `area` of the surface lands in a buffer of that size: magnified, cut to it.
inline Area Magnified(Area area, int scale, const PixelBuffer& to) {
  const int x = area.x * scale, y = area.y * scale;
  return {x, y, std::max(0, std::min(area.width * scale, to.width - x)),
          std::max(0, std::min(area.height * scale, to.height - y))};
}

// `width` pixels of a magnified row from the surface row `from`, each source pixel as
// `scale` pixels, the last one cut where the row ends.
template <int kBytes>
void MagnifyRow(const std::uint8_t* from, int width, int scale, const PixelTable& table, std::uint8_t* at) {
  if (scale == 1) {  // the common case, without the loop over copies
    for (int dx = 0; dx < width; ++dx, at += kBytes) std::memcpy(at, table[from[dx]].data(), kBytes);
    return;
  }
  // Source pixels shown whole, then the part of one that the buffer's edge cuts.
  const int whole = width / scale;
  if (kBytes == 4 && scale == 2) {  // a desktop at 200 %: two pixels in one store
    for (int i = 0; i < whole; ++i, ++from, at += 8) {
      std::uint32_t pixel;
      std::memcpy(&pixel, table[*from].data(), 4);
      const std::uint64_t pair = pixel | std::uint64_t{pixel} << 32;
      std::memcpy(at, &pair, 8);
    }
  } else {
    for (int i = 0; i < whole; ++i, ++from) {
      const std::uint8_t* bytes = table[*from].data();
      for (int copy = 0; copy < scale; ++copy, at += kBytes) std::memcpy(at, bytes, kBytes);
    }
  }
  for (int rest = width - whole * scale; rest > 0; --rest, at += kBytes) std::memcpy(at, table[*from].data(), kBytes);
}

namespace detail {

template <int kBytes>
void MagnifyArea(const Surface& surface, Area area, int scale, const PixelTable& table, const PixelBuffer& to) {
  const Area out = Magnified(area, scale, to);
  if (out.width == 0 || out.height == 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * kBytes;
  for (int dy = 0; dy < out.height; dy += scale) {
    std::uint8_t* row = to.pixels + (out.y + dy) * to.pitch + static_cast<std::ptrdiff_t>(out.x) * kBytes;
    MagnifyRow<kBytes>(surface.pixels.data() + static_cast<std::size_t>(area.y + dy / scale) * surface.width + area.x,
                       out.width, scale, table, row);
    // The row's copies below it.
    for (int copy = 1; copy < scale && dy + copy < out.height; ++copy)
      std::memcpy(row + copy * to.pitch, row, rowBytes);
  }
}

}  // namespace detail

inline void MagnifyAreas(const Surface& surface, std::span<const Area> areas, int scale, const PixelTable& table,
                         const PixelBuffer& to) {
  for (const Area& area : areas) switch (to.bytesPerPixel) {
      case 1: detail::MagnifyArea<1>(surface, area, scale, table, to); break;
      case 2: detail::MagnifyArea<2>(surface, area, scale, table, to); break;
      case 3: detail::MagnifyArea<3>(surface, area, scale, table, to); break;
      default: detail::MagnifyArea<4>(surface, area, scale, table, to); break;
    }
}

// Whether `changed` is the whole surface: the first present, or a repaint, which also
// paints what lies beyond it.
inline bool IsWhole(const Surface& surface, std::span<const Area> changed) {
  return changed.size() == 1 && changed[0] == Area{0, 0, surface.width, surface.height};
}

// Paints the part of the buffer beyond the magnified surface with `black`.
inline void FillBeyond(const Surface& surface, int scale, const std::array<std::uint8_t, 4>& black,
                       const PixelBuffer& to) {
  const int shownWidth = std::min(to.width, surface.width * scale);
  const int shownHeight = std::min(to.height, surface.height * scale);
  for (int y = 0; y < to.height; ++y) {
    std::uint8_t* row = to.pixels + y * to.pitch;
    for (int x = y < shownHeight ? shownWidth : 0; x < to.width; ++x)
      std::memcpy(row + static_cast<std::ptrdiff_t>(x) * to.bytesPerPixel, black.data(),
                  static_cast<std::size_t>(to.bytesPerPixel));
  }
}

// The whole buffer: the surface magnified, and black, palette index 0, beyond it.
inline void MagnifyWhole(const Surface& surface, int scale, const PixelTable& table, const PixelBuffer& to) {
  FillBeyond(surface, scale, table[0], to);
  const Area all{0, 0, surface.width, surface.height};
  MagnifyAreas(surface, std::span(&all, 1), scale, table, to);
}

}  // namespace platform
