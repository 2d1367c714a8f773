#include "panels/kicsinyites.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

// Each operation first stores its image straight into the surface where KozvetlenKep
// allows; the loops after it draw the same pixels one checked PutPixel at a time.
namespace {

bool KozvetlenulElhagyva(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 1, 1, n / 2, m / 2);
  if (!kep) return false;
  for (std::int32_t y = 1; y <= m / 2; ++y)
    for (std::int32_t x = 1; x <= n / 2; ++x) kep->At(x, y) = Cella(T, 2 * y, 2 * x);
  return true;
}

bool KozvetlenulAtlagolva(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 1, 1, n / 2, m / 2);
  if (!kep) return false;
  for (std::int32_t y = 1; y <= m / 2; ++y)
    for (std::int32_t x = 1; x <= n / 2; ++x) {
      const std::int32_t s = Cella(T, 2 * y - 1, 2 * x - 1) + Cella(T, 2 * y, 2 * x - 1) +
                             Cella(T, 2 * y - 1, 2 * x) + Cella(T, 2 * y, 2 * x);
      kep->At(x, y) = static_cast<std::uint8_t>(s / 4);
    }
  return true;
}

}  // namespace

void KicsinyitElhagyva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  if (KozvetlenulElhagyva(T)) return;
  for (std::int32_t x = 1; x <= T.N / 2; ++x)
    for (std::int32_t y = 1; y <= T.M / 2; ++y) PutPixel(x, y, T.FV[2 * y][2 * x]);
}

void KicsinyitAtlagolva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  if (KozvetlenulAtlagolva(T)) return;
  for (std::int32_t x = 1; x <= T.N / 2; ++x)
    for (std::int32_t y = 1; y <= T.M / 2; ++y) {
      const std::int32_t s = T.FV[2 * y - 1][2 * x - 1] + T.FV[2 * y][2 * x - 1] +
                             T.FV[2 * y - 1][2 * x] + T.FV[2 * y][2 * x];
      PutPixel(x, y, s / 4);
    }
}
