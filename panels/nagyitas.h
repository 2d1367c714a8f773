// Enlargement two times: every cell as a 2 x 2 block, by repeating it or by
// averaging it with its neighbours below, to the right and diagonally.
#pragma once

#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

// Cell [r, c] fills the block whose top-left pixel is (2c - 1, 2r - 1).
void NagyitDuplazva(Ablak A, FuggvenyTabla T);

// The block's other three pixels each average the cell with one neighbour (floor);
// the last row and column are read only as neighbours.
void NagyitAtlagolva(Ablak A, FuggvenyTabla T);
