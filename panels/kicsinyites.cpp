/*
 * Both reductions set the viewport first, because Rajzol's pixel coordinates are relative to it.
 */
#include "panels/kicsinyites.h"

#include "panels/keprajz.h"
#include "panels/kepterulet.h"

void KicsinyitElhagyva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  // Halving rounds down: with N = 5, x ends at 2 and column 5 is not read.
  Rajzol(T, {1, T.N / 2, T.M / 2, 1},
         [](auto& k, std::int32_t x, std::int32_t y) { k.Pont(x, y, k.Cella(2 * y, 2 * x)); });
}

void KicsinyitAtlagolva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  Rajzol(T, {1, T.N / 2, T.M / 2, 1}, [](auto& k, std::int32_t x, std::int32_t y) {
    const std::int32_t s =
        k.Cella(2 * y - 1, 2 * x - 1) + k.Cella(2 * y, 2 * x - 1) + k.Cella(2 * y - 1, 2 * x) + k.Cella(2 * y, 2 * x);
    // The remainder is dropped: cells 1, 2, 2, 2 sum to 7 and give 1.
    k.Pont(x, y, s / 4);
  });
}
