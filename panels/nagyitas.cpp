#include "panels/nagyitas.h"

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;

// Each operation first stores its image straight into the surface where KozvetlenKep
// allows; the loops after it draw the same pixels one checked PutPixel at a time.
namespace {

bool KozvetlenulDuplazva(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 1, 1, 2 * n, 2 * m);
  if (!kep) return false;
  for (std::int32_t y = 1; y <= m; ++y)
    for (std::int32_t x = 1; x <= n; ++x) {
      const std::uint8_t v = Cella(T, y, x);
      kep->At(2 * x - 1, 2 * y - 1) = v;
      kep->At(2 * x, 2 * y - 1) = v;
      kep->At(2 * x - 1, 2 * y) = v;
      kep->At(2 * x, 2 * y) = v;
    }
  return true;
}

bool KozvetlenulAtlagolva(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 1, 1, 2 * (n - 1), 2 * (m - 1));
  if (!kep) return false;
  for (std::int32_t y = 1; y <= m - 1; ++y)
    for (std::int32_t x = 1; x <= n - 1; ++x) {
      const std::int32_t v = Cella(T, y, x);
      kep->At(2 * x - 1, 2 * y - 1) = static_cast<std::uint8_t>(v);
      kep->At(2 * x - 1, 2 * y) = static_cast<std::uint8_t>((Cella(T, y + 1, x) + v) / 2);
      kep->At(2 * x, 2 * y - 1) = static_cast<std::uint8_t>((Cella(T, y, x + 1) + v) / 2);
      kep->At(2 * x, 2 * y) = static_cast<std::uint8_t>((Cella(T, y + 1, x + 1) + v) / 2);
    }
  return true;
}

}  // namespace

void NagyitDuplazva(Ablak A, FuggvenyTabla T) {
  KepTerulet(A);
  if (KozvetlenulDuplazva(T)) return;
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
  if (KozvetlenulAtlagolva(T)) return;
  for (std::int32_t x = 1; x <= T.N - 1; ++x)
    for (std::int32_t y = 1; y <= T.M - 1; ++y) {
      const Byte v = T.FV[y][x];
      PutPixel(2 * x - 1, 2 * y - 1, v);
      PutPixel(2 * x - 1, 2 * y, (T.FV[y + 1][x] + v) / 2);      // below
      PutPixel(2 * x, 2 * y - 1, (T.FV[y][x + 1] + v) / 2);      // right
      PutPixel(2 * x, 2 * y, (T.FV[y + 1][x + 1] + v) / 2);      // diagonal: two values, not four
    }
}
