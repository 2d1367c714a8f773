// Directional edge enhancement: each inner cell becomes 128 plus a weighted sum of
// its 3 x 3 neighbourhood, so flat regions show as 128 and edges above or below it.
#pragma once

#include <cstdint>

#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

enum Irany : std::int32_t { Eszak, EszakKelet, Kelet, Del, Nyugat };

// Weights by direction, then KX (row offset, -1 is north), then KY (column offset,
// +1 is east). Each kernel sums to 0. Whole numbers: with byte cells every sum is exact.
using Suly = Tomb<Tomb<std::int32_t, -1, 1>, -1, 1>;
extern const Tomb<Suly, Eszak, Nyugat> Mennyire;

// The border rows and columns are not drawn.
void Elkiemeles(Ablak A, FuggvenyTabla T, Irany Merrol);
