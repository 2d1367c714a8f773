// The program's one fixed script: build the four tables, then four demonstrations,
// each the layout, the panels and a wait for a key; then close the screen.
#pragma once

#include "tables/fuggveny_tabla.h"

void Futtatas();

// One demonstration without its key: the layout, then table T in the seven windows.
// The benchmarks time it alone.
void Bemutatas(const FuggvenyTabla& T);
