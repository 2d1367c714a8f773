// One demonstration drawn into the in-memory surface the way app/futtatas.cpp's loop
// body draws it, without waiting for a key; for the benchmarks and the tools.
#pragma once

#include "tables/fuggveny_tabla.h"

namespace bench {

// The graph layer's next InitGraph opens a headless screen of this size.
void OpenHeadless(int width, int height);

// The river map as the program's first run digs it (a fresh random source).
FuggvenyTabla RiverMap();
// Sin_SinFv sampled as the program samples it.
FuggvenyTabla SampledTable();

// Inic, then the seven panels of `table`.
void DrawDemonstration(const FuggvenyTabla& table);

}  // namespace bench
