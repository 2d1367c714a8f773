// The image area every panel draws into: the window less its frame and label, with
// clipping off, so a large image runs on past the window and only the screen cuts it.
// Its row 0 and column 0 stay empty: a table's first cell lands on pixel (1, 1).
#pragma once

#include <cstdint>
#include <optional>

#include "panels/ablak.h"
#include "platform/graph.h"
#include "tables/fuggveny_tabla.h"

void KepTerulet(Ablak A);

// Pixels (x1, y1) to (x2, y2) of the image area, for storing an image of T straight
// into the surface, row by row: set when every one of them lands there and every
// index that a loop over T's cells in use can take is in range. Otherwise empty, and
// the panel draws pixel by pixel with checked PutPixel calls instead.
// Out of line: asked inline in Rajzol, it made the panels' direct loops slower.
std::optional<platform::PixelBlock> KozvetlenKep(const FuggvenyTabla& T, std::int32_t x1, std::int32_t y1,
                                                 std::int32_t x2, std::int32_t y2);
