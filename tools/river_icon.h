// The program's icon: the river map of the first demonstration, enlarged two times by
// doubling, centred on a transparent 256 x 256 square (a standard hicolor size).
#pragma once

#include <cstdint>
#include <vector>

#include "tables/fuggveny_tabla.h"

namespace icon {

inline constexpr int kSize = 256;
inline constexpr int kBlock = 2;                             // a cell is a kBlock x kBlock square
inline constexpr int kMargin = (kSize - MaxN * kBlock) / 2;  // 28 on every side
static_assert(kMargin >= 0);

// The PNG file of `map` (cell [r, c] at x = kMargin + kBlock (c - 1), y likewise from
// r), in the default palette's colours.
std::vector<std::uint8_t> IconPng(const FuggvenyTabla& map);

// The same for the map a fresh random source digs: the first demonstration's.
std::vector<std::uint8_t> RiverIconPng();

}  // namespace icon
