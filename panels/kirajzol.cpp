#include "panels/kirajzol.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

void Kirajzol(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  // Column to x, row to y: row 1 is the image's top line.
  for (std::int32_t x = 1; x <= T.N; ++x)
    for (std::int32_t y = 1; y <= T.M; ++y) PutPixel(x, y, T.FV[y][x]);
}
