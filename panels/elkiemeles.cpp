#include "panels/elkiemeles.h"

#include <utility>

#include "panels/kepterulet.h"
#include "platform/graph.h"

using platform::PutPixel;
using platform::Round;

namespace {

// Rows are KX -1, 0, 1; within a row, KY -1, 0, 1.
constexpr Suly Kernel(std::array<std::array<double, 3>, 3> rows) {
  Suly s{};
  for (std::size_t kx = 0; kx < 3; ++kx)
    for (std::size_t ky = 0; ky < 3; ++ky) s.elems[kx].elems[ky] = rows[kx][ky];
  return s;
}

}  // namespace

constexpr Tomb<Suly, Eszak, Nyugat> Mennyire = {{
    Kernel({{{0, 1, 0}, {0, -1, 0}, {0, 0, 0}}}),   // Eszak
    Kernel({{{0, 1, 1}, {0, -2, 0}, {0, 0, 0}}}),   // EszakKelet
    Kernel({{{0, 0, 0}, {0, -1, 1}, {0, 0, 0}}}),   // Kelet
    Kernel({{{0, 0, 0}, {0, -1, 0}, {0, 1, 0}}}),   // Del
    Kernel({{{0, 0, 0}, {1, -1, 0}, {0, 0, 0}}}),   // Nyugat
}};

namespace {

// The weights are small whole numbers and the cells bytes, so the sum in doubles is
// exact at every step: summing integers gives the same values, and rounding is moot.
constexpr std::int32_t EgeszSuly(Irany Merrol, std::int32_t KX, std::int32_t KY) {
  return static_cast<std::int32_t>(Mennyire[Merrol][KX][KY]);
}
constexpr bool EgeszekASulyok() {
  for (std::int32_t d = Eszak; d <= Nyugat; ++d)
    for (std::int32_t KX = -1; KX <= 1; ++KX)
      for (std::int32_t KY = -1; KY <= 1; ++KY) {
        const double w = Mennyire[d][KX][KY];
        if (w != EgeszSuly(static_cast<Irany>(d), KX, KY) || w < -1000 || w > 1000) return false;
      }
  return true;
}
static_assert(EgeszekASulyok());

// One weighted cell of the sum; nothing at all where the weight is 0.
template <Irany Merrol, std::int32_t KX, std::int32_t KY>
std::int32_t Tag(const FuggvenyTabla& T, std::int32_t y, std::int32_t x) {
  constexpr std::int32_t w = EgeszSuly(Merrol, KX, KY);
  if constexpr (w == 0)
    return 0;
  else
    return w * Cella(T, y + KX, x + KY);
}

// Straight into the surface where KozvetlenKep allows, with the direction's weights
// as constants (its zero taps cost nothing). A sum outside the colour's range leaves
// the rest to the checked loop, which stops the program there.
template <Irany Merrol>
bool KozvetlenulKiemel(const FuggvenyTabla& T) {
  const std::int32_t n = T.N, m = T.M;
  const auto kep = KozvetlenKep(T, 2, 2, n - 1, m - 1);
  if (!kep) return false;
  bool tulLog = false;
  for (std::int32_t y = 2; y <= m - 1; ++y)
    for (std::int32_t x = 2; x <= n - 1; ++x) {
      std::int32_t s = 128;
      // The nine taps KX = -1..1 (outer), KY = -1..1 (inner), unrolled.
      [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
        ((s += Tag<Merrol, K / 3 - 1, K % 3 - 1>(T, y, x)), ...);
      }(std::make_integer_sequence<std::int32_t, 9>{});
      const auto szin = static_cast<std::uint32_t>(s);
      tulLog |= szin > 0xFFFF;
      kep->At(x, y) = platform::PixelColor(szin);
    }
  return !tulLog;
}

bool KozvetlenulKiemel(const FuggvenyTabla& T, Irany Merrol) {
  switch (Merrol) {
    case Eszak: return KozvetlenulKiemel<Eszak>(T);
    case EszakKelet: return KozvetlenulKiemel<EszakKelet>(T);
    case Kelet: return KozvetlenulKiemel<Kelet>(T);
    case Del: return KozvetlenulKiemel<Del>(T);
    case Nyugat: return KozvetlenulKiemel<Nyugat>(T);
  }
  return false;
}

}  // namespace

void Elkiemeles(Ablak A, FuggvenyTabla T, Irany Merrol) {
  KepTerulet(A);
  if (KozvetlenulKiemel(T, Merrol)) return;
  for (std::int32_t x = 2; x <= T.N - 1; ++x)
    for (std::int32_t y = 2; y <= T.M - 1; ++y) {
      double s = 128.0;
      for (std::int32_t KX = -1; KX <= 1; ++KX)
        for (std::int32_t KY = -1; KY <= 1; ++KY)
          s = s + T.FV[y + KX][x + KY] * Mennyire[Merrol][KX][KY];
      PutPixel(x, y, Round(s));  // the colour is 16-bit unsigned: checked
    }
}
