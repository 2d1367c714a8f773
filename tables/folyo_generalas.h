// The river map: land (100) crossed by rivers (36) dug as biased random walks. The
// draws come from the run's one random source, so the map is the same on every run.
#pragma once

#include "platform/random.h"
#include "tables/fuggveny_tabla.h"

void FolyoGeneralas(FuggvenyTabla& T);

// The same with the draws taken from `forras`, which a test can script.
void FolyoGeneralas(FuggvenyTabla& T, platform::RandomDraws& forras);

// One river from the shared position (I0, J0): digs 2 x 2 blocks while the position
// lies in rows 3..N-2 and columns 3..M-2, then walks back a random number of steps
// along river cells. RI1/RI2: chance of row + 1 / same row; RJ1/RJ2 likewise for
// columns. Draws: two reals per step dug, then one integer.
void Arkotas(FuggvenyTabla& T, Int16& I0, Int16& J0, double RI1, double RI2, double RJ1, double RJ2,
             platform::RandomDraws& forras);
