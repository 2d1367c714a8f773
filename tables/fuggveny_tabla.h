// The one image type: a grid of byte cells, rows first, of which N rows and M
// columns are in use. Indices run 1..MaxN; every index is checked.
#pragma once

#include <cstdint>

#include "platform/checked.h"

using platform::Byte;
using platform::Int16;
using platform::Tomb;

constexpr std::int32_t MaxN = 100;

using FVertek = Tomb<Tomb<Byte, 1, MaxN>, 1, MaxN>;  // [row][column]

struct FuggvenyTabla {
  Int16 N;  // rows in use
  Int16 M;  // columns in use
  FVertek FV;
};
