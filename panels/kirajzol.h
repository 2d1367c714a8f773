// Direct drawing: a table one cell per pixel, its cell value the colour.
#pragma once

#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

void Kirajzol(Ablak A, FuggvenyTabla T);
