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

// Whether every index that a loop over the cells in use can take lies in 1..MaxN:
// then such a loop may read the cells with Cella, unchecked.
inline bool Indexelheto(const FuggvenyTabla& T) { return T.N <= MaxN && T.M <= MaxN; }

// Cell [sor, oszlop] without the index check, for the loops Indexelheto allows.
inline std::uint8_t Cella(const FuggvenyTabla& T, std::int32_t sor, std::int32_t oszlop) {
  return T.FV.elems[static_cast<std::size_t>(sor - 1)].elems[static_cast<std::size_t>(oszlop - 1)].raw();
}
