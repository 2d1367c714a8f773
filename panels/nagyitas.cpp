#include "panels/nagyitas.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

void NagyitDuplazva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  for (std::int32_t x = 1; x <= T.N; ++x)
    for (std::int32_t y = 1; y <= T.M; ++y) {
      const Byte v = T.FV[y][x];
      PutPixel(2 * x - 1, 2 * y - 1, v);
      PutPixel(2 * x, 2 * y - 1, v);
      PutPixel(2 * x - 1, 2 * y, v);
      PutPixel(2 * x, 2 * y, v);
    }
}

void NagyitAtlagolva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  for (std::int32_t x = 1; x <= T.N - 1; ++x)
    for (std::int32_t y = 1; y <= T.M - 1; ++y) {
      const Byte v = T.FV[y][x];
      PutPixel(2 * x - 1, 2 * y - 1, v);
      PutPixel(2 * x - 1, 2 * y, (T.FV[y + 1][x] + v) / 2);      // below
      PutPixel(2 * x, 2 * y - 1, (T.FV[y][x + 1] + v) / 2);      // right
      PutPixel(2 * x, 2 * y, (T.FV[y + 1][x + 1] + v) / 2);      // diagonal: two values, not four
    }
}
