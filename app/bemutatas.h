// One demonstration without its key: the layout, then table T in the seven windows.
// The run shows four of them, one for each table; the benchmarks time it alone.
#pragma once

#include "tables/fuggveny_tabla.h"

void Bemutatas(const FuggvenyTabla& T);
