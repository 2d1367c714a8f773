// A two-variable function with the rectangle it is sampled over and the value range
// that maps onto 0..99; the program's three sample surfaces.
#pragma once

using Fuggveny = double (*)(double x, double y);

struct KetValtozosFv {
  double TolX;  // first x sampled
  double IgX;   // last x allowed (inclusive)
  double TolY;
  double IgY;
  Fuggveny Fv;
  double Min;  // maps to 0
  double Max;  // maps to 99
};

double X_Y(double x, double y);
double SinX_SinY(double x, double y);
double ForgEllipsz(double x, double y);  // elliptic paraboloid, twice as wide along y

inline constexpr KetValtozosFv X_YFv{-4.92, 4.92, -4.92, 4.92, &X_Y, -2, 2};
inline constexpr KetValtozosFv Sin_SinFv{-4.92, 4.92, -4.92, 4.92, &SinX_SinY, -1, 1};
inline constexpr KetValtozosFv ForgEllipszFv{-4.92, 4.92, -4.92, 4.92, &ForgEllipsz, 0, 75};
