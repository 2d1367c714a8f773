/*
 * Gives the shared tables, windows and layout measures their one definition.
 */
#include "app/globalisok.h"

Tomb<FuggvenyTabla, 0, 3> FT;
Tomb<Ablak, 1, 7> A;
Int16 XMax, YMax, XMin, YMin, Szel, Mag;
