// Reduction to half: one pixel for every 2 x 2 block of cells, by keeping the
// block's bottom-right cell or by averaging all four. An odd last row or column
// is dropped.
#pragma once

#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

void KicsinyitElhagyva(Ablak A, FuggvenyTabla T);
void KicsinyitAtlagolva(Ablak A, FuggvenyTabla T);
