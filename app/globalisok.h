// The state that lives for the whole run: the four tables, the seven windows, and
// the layout's measures. All zero at start.
#pragma once

#include "panels/ablak.h"
#include "tables/fuggveny_tabla.h"

extern Tomb<FuggvenyTabla, 0, 3> FT;  // 0 river map, 1 ForgEllipsz, 2 SinX_SinY, 3 X_Y
extern Tomb<Ablak, 1, 7> A;
extern Int16 XMax, YMax;  // GetMaxX, GetMaxY
extern Int16 XMin, YMin;  // always 0
extern Int16 Szel;        // the layout's width unit
extern Int16 Mag;         // the layout's height unit
