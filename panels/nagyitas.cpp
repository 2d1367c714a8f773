/*
 * Each cell writes only its own 2 x 2 block, as two horizontal pairs, so Rajzol may visit the
 * cells in either order.
 */
#include "panels/nagyitas.h"

#include "panels/keprajz.h"
#include "panels/kepterulet.h"

void NagyitDuplazva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  Rajzol(T, {1, T.N, T.M, 2}, [](auto& k, std::int32_t x, std::int32_t y) {
    const auto v = k.Cella(y, x);
    k.PontPar(2 * x - 1, 2 * y - 1, v, v);
    k.PontPar(2 * x - 1, 2 * y, v, v);
  });
}

void NagyitAtlagolva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  // Stopping one short keeps x + 1 and y + 1 inside the table: 3 x 3 cells give 4 x 4 pixels.
  Rajzol(T, {1, T.N - 1, T.M - 1, 2}, [](auto& k, std::int32_t x, std::int32_t y) {
    const auto v = k.Cella(y, x);
    k.PontPar(2 * x - 1, 2 * y - 1, v, (k.Cella(y, x + 1) + v) / 2);  // right
    k.PontPar(2 * x - 1, 2 * y, (k.Cella(y + 1, x) + v) / 2,          // below
              (k.Cella(y + 1, x + 1) + v) / 2);                       // diagonal: two values, not four
  });
}
