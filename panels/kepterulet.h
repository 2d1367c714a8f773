// The image area every panel draws into: the window less its frame and label, with
// clipping off, so a large image runs on past the window and only the screen cuts it.
// Its row 0 and column 0 stay empty: a table's first cell lands on pixel (1, 1).
#pragma once

#include "panels/ablak.h"

void KepTerulet(Ablak A);
