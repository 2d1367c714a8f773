// Sampling a two-variable function into a table, quantised to 0..99.
#pragma once

#include "tables/fuggveny_tabla.h"
#include "tables/ket_valtozos_fv.h"

// Rows follow y and columns x, from TolY/TolX in steps LepY/LepX while within the
// limits; each cell is the nearest integer (ties to even) to the value scaled so that
// Min gives 0 and Max 99. Cells outside the sampled rectangle keep their values.
void Feltolt(KetValtozosFv F, double LepX, double LepY, FuggvenyTabla& FT);
