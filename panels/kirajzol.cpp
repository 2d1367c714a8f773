#include "panels/kirajzol.h"

#include "panels/keprajz.h"
#include "panels/kepterulet.h"

void Kirajzol(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  // Column to x, row to y: row 1 is the image's top line.
  Rajzol(T, {1, T.N, T.M, 1}, [](auto& k, std::int32_t x, std::int32_t y) { k.Pont(x, y, k.Cella(y, x)); });
}
