#include "panels/elkiemeles.h"

#include <array>
#include <cstddef>

#include "panels/keprajz.h"
#include "panels/kepterulet.h"

namespace {

// Rows are KX -1, 0, 1; within a row, KY -1, 0, 1.
constexpr Suly Kernel(std::array<std::array<std::int32_t, 3>, 3> rows) {
  Suly s{};
  for (std::size_t kx = 0; kx < 3; ++kx)
    for (std::size_t ky = 0; ky < 3; ++ky) s.elems[kx].elems[ky] = rows[kx][ky];
  return s;
}

}  // namespace

constexpr Tomb<Suly, Eszak, Nyugat> Mennyire = {{
    Kernel({{{0, 1, 0}, {0, -1, 0}, {0, 0, 0}}}),  // Eszak
    Kernel({{{0, 1, 1}, {0, -2, 0}, {0, 0, 0}}}),  // EszakKelet
    Kernel({{{0, 0, 0}, {0, -1, 1}, {0, 0, 0}}}),  // Kelet
    Kernel({{{0, 0, 0}, {0, -1, 0}, {0, 1, 0}}}),  // Del
    Kernel({{{0, 0, 0}, {1, -1, 0}, {0, 0, 0}}}),  // Nyugat
}};

namespace {

constexpr std::int32_t Sik = 128;  // what a flat region shows

// Pixel (x, y): Sik plus the 3 x 3 neighbourhood of cell [y, x] under Merrol's weights.
// Unrolled, with the direction a constant, each weight is a constant and the zero ones vanish.
template <Irany Merrol>
void Kiemel(const FuggvenyTabla& T, Tartomany belso) {
  Rajzol(T, belso, [](auto& k, std::int32_t x, std::int32_t y) {
    auto s = k.Osszeg(Sik);
#pragma GCC unroll 3
    for (std::int32_t KX = -1; KX <= 1; ++KX)
#pragma GCC unroll 3
      for (std::int32_t KY = -1; KY <= 1; ++KY) s = s + k.Cella(y + KX, x + KY) * Mennyire[Merrol][KX][KY];
    k.Pont(x, y, s);  // the colour is 16-bit unsigned: checked
  });
}

}  // namespace

void Elkiemeles(Ablak A, FuggvenyTabla T, Irany Merrol) {
  KepTerulet(A);
  const Tartomany belso{2, T.N - 1, T.M - 1, 1};  // the border rows and columns stay
  switch (Merrol) {
    case Eszak: return Kiemel<Eszak>(T, belso);
    case EszakKelet: return Kiemel<EszakKelet>(T, belso);
    case Kelet: return Kiemel<Kelet>(T, belso);
    case Del: return Kiemel<Del>(T, belso);
    case Nyugat: return Kiemel<Nyugat>(T, belso);
  }
  // Beyond the five there are no weights: Mennyire's index check stops the program at
  // the first pixel, if there is one.
  Rajzol(T, belso, [Merrol](auto&, std::int32_t, std::int32_t) { (void)Mennyire[Merrol]; });
}
