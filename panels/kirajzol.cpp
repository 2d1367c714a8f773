#include "panels/kirajzol.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

namespace {

// Straight into the surface where KozvetlenKep allows: the loop below's pixels
// without its checks on each one.
bool KozvetlenulRajzol(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 1, 1, n, m);
  if (!kep) return false;
  for (std::int32_t y = 1; y <= m; ++y)
    for (std::int32_t x = 1; x <= n; ++x) kep->At(x, y) = Cella(T, y, x);
  return true;
}

}  // namespace

void Kirajzol(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  if (KozvetlenulRajzol(T)) return;
  // Column to x, row to y: row 1 is the image's top line.
  for (std::int32_t x = 1; x <= T.N; ++x)
    for (std::int32_t y = 1; y <= T.M; ++y) PutPixel(x, y, T.FV[y][x]);
}
