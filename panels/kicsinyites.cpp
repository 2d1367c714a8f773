#include "panels/kicsinyites.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

void KicsinyitElhagyva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  for (std::int32_t x = 1; x <= T.N / 2; ++x)
    for (std::int32_t y = 1; y <= T.M / 2; ++y) PutPixel(x, y, T.FV[2 * y][2 * x]);
}

void KicsinyitAtlagolva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  for (std::int32_t x = 1; x <= T.N / 2; ++x)
    for (std::int32_t y = 1; y <= T.M / 2; ++y) {
      const std::int32_t s = T.FV[2 * y - 1][2 * x - 1] + T.FV[2 * y][2 * x - 1] +
                             T.FV[2 * y - 1][2 * x] + T.FV[2 * y][2 * x];
      PutPixel(x, y, s / 4);
    }
}
