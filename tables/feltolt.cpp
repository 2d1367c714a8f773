#include "tables/feltolt.h"

using platform::Round;

void Feltolt(KetValtozosFv F, double LepX, double LepY, FuggvenyTabla& FT) {
  Int16 I = 0;
  double y = F.TolY;
  while (y <= F.IgY) {
    I = I + 1;
    Int16 J = 0;
    double x = F.TolX;
    while (x <= F.IgX) {
      J = J + 1;
      FT.FV[I][J] = Round((F.Fv(x, y) - F.Min) * (99 / (F.Max - F.Min)));
      x = x + LepX;  // the step's error accumulates, as the sample points are defined
    }
    y = y + LepY;
    FT.M = J;
  }
  FT.N = I;
}
