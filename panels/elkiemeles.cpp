#include "panels/elkiemeles.h"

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

const Tomb<Suly, Eszak, Nyugat> Mennyire = {{
    Kernel({{{0, 1, 0}, {0, -1, 0}, {0, 0, 0}}}),   // Eszak
    Kernel({{{0, 1, 1}, {0, -2, 0}, {0, 0, 0}}}),   // EszakKelet
    Kernel({{{0, 0, 0}, {0, -1, 1}, {0, 0, 0}}}),   // Kelet
    Kernel({{{0, 0, 0}, {0, -1, 0}, {0, 1, 0}}}),   // Del
    Kernel({{{0, 0, 0}, {1, -1, 0}, {0, 0, 0}}}),   // Nyugat
}};

void Elkiemeles(Ablak A, FuggvenyTabla T, Irany Merrol) {
  KepTerulet(A);
  for (std::int32_t x = 2; x <= T.N - 1; ++x)
    for (std::int32_t y = 2; y <= T.M - 1; ++y) {
      double s = 128.0;
      for (std::int32_t KX = -1; KX <= 1; ++KX)
        for (std::int32_t KY = -1; KY <= 1; ++KY)
          s = s + T.FV[y + KX][x + KY] * Mennyire[Merrol][KX][KY];
      PutPixel(x, y, Round(s));  // the colour is 16-bit unsigned: checked
    }
}
