#include "tables/folyo_generalas.h"

namespace {

// The next row or column from `at` for the draw R: one on below `elore`, the same
// below `elore + helyben`, else one back.
Int16 Lep(Int16 at, double R, double elore, double helyben) {
  if (R < elore) return at + 1;
  if (R < elore + helyben) return at;
  return at - 1;
}

}  // namespace

void Arkotas(FuggvenyTabla& T, Int16& I0, Int16& J0, double RI1, double RI2, double RJ1, double RJ2,
             platform::RandomDraws& forras) {
  const Byte M = T.FV[I0][J0];  // the river value
  Int16 DB = 0;
  while (I0 >= 3 && I0 <= T.N - 2 && J0 >= 3 && J0 <= T.M - 2) {
    const Int16 I = Lep(I0, forras.Real(), RI1, RI2);
    const Int16 J = Lep(J0, forras.Real(), RJ1, RJ2);
    T.FV[I][J] = M;
    T.FV[I + 1][J] = M;
    T.FV[I][J + 1] = M;
    T.FV[I + 1][J + 1] = M;
    I0 = I;
    J0 = J;
    DB = DB + 1;
  }
  // Back along the ditch, so that the next river can branch off it.
  const std::uint32_t K = forras.Below(static_cast<std::uint32_t>(DB.raw()));
  for (std::uint32_t k = 1; k <= K; ++k) {
    if (T.FV[I0 - 1][J0] == M) {
      I0 = I0 - 1;
    } else if (T.FV[I0][J0 - 1] == M) {
      J0 = J0 - 1;
    } else if (T.FV[I0 - 1][J0 - 1] == M) {
      I0 = I0 - 1;
      J0 = J0 - 1;
    } else if (T.FV[I0 + 1][J0] == M) {
      I0 = I0 + 1;
    } else if (T.FV[I0][J0 + 1] == M) {
      J0 = J0 + 1;
    }
  }
}

void FolyoGeneralas(FuggvenyTabla& T, platform::RandomDraws& forras) {
  constexpr std::int32_t Szarazfold = 100;  // land
  T.N = 100;
  T.M = 100;
  for (std::int32_t I = 1; I <= 100; ++I)
    for (std::int32_t J = 1; J <= 100; ++J) T.FV[I][J] = Szarazfold;

  Int16 I0 = 15;
  Int16 J0 = 15;
  T.FV[15][15] = T.FV[15][15] - 64;
  const Byte Mag = T.FV[15][15];  // the river value, 36
  Arkotas(T, I0, J0, 0.3, 0.5, 0.3, 0.4, forras);
  Arkotas(T, I0, J0, 0.9, 0.1, 0.8, 0.1, forras);  // a branch, where the walk-back ended

  I0 = 45;
  J0 = 15;
  T.FV[45][15] = Mag;
  Arkotas(T, I0, J0, 0.3, 0.5, 0.4, 0.4, forras);
  Arkotas(T, I0, J0, 0.9, 0.1, 0.9, 0.1, forras);

  I0 = 30;
  J0 = 30;
  T.FV[30][30] = Mag;
  Arkotas(T, I0, J0, 0.2, 0.7, 0.4, 0.4, forras);
  Arkotas(T, I0, J0, 0.9, 0.1, 0.9, 0.1, forras);

  I0 = 65;
  J0 = 90;
  T.FV[65][90] = Mag;
  Arkotas(T, I0, J0, 0.2, 0.1, 0.1, 0.1, forras);  // mostly up and to the left
}

void FolyoGeneralas(FuggvenyTabla& T) { FolyoGeneralas(T, platform::Random()); }
