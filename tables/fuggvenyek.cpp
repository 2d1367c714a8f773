// The sample surfaces, written as the formulas read so the rounding matches them.
#include <cmath>

#include "tables/ket_valtozos_fv.h"

double X_Y(double x, double y) { return (x * y) / 100; }

double SinX_SinY(double x, double y) { return std::sin(x) * std::sin(y); }

double ForgEllipsz(double x, double y) { return x * x * 2 + y * y * 0.5; }
