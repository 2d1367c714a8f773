// What differs between two pictures of one size, as few rectangles: a window then
// uploads only what the drawing changed since it last showed the surface.
#pragma once

#include <vector>

#include "platform/surface.h"

namespace platform {

// Tiles of the surface, kTileWidth x kTileHeight pixels (less at its right and bottom
// edges), marked where differences may lie.
inline constexpr int kTileWidth = 16;
inline constexpr int kTileHeight = 16;
struct TileMask {
  int across = 0, down = 0;
  std::vector<std::uint8_t> marked;  // row by row, 1 where to look

  static int Across(int width) { return (width + kTileWidth - 1) / kTileWidth; }
  static int Down(int height) { return (height + kTileHeight - 1) / kTileHeight; }
};

// Where `now` differs from `before`: the changed pixels of each row, joined across
// narrow gaps and with the rows above and below into rectangles. Empty when they are
// the same. With `look`, only its marked tiles are compared: the rest must be equal.
std::vector<Area> ChangedAreas(const Surface& before, const Surface& now, const TileMask* look = nullptr);

// Copies the `areas` of `from` into `to` (of the same size).
void CopyAreas(const Surface& from, const std::vector<Area>& areas, Surface& to);

}  // namespace platform
