// The two ways a panel draws its image, around the panel's one rule for what a pixel
// is: szabaly(k, x, y) reads cells with k.Cella(sor, oszlop) and draws with
// k.Pont(x, y, szin), or k.PontPar(x, y, bal, jobb) for (x, y) and (x + 1, y). A sum
// starts as k.Osszeg(value): a double in the checked way, as the edge image is
// defined, an integer in the direct one.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "panels/kepterulet.h"
#include "platform/checked.h"
#include "platform/graph.h"
#include "tables/fuggveny_tabla.h"

// The loop over the table: x = Tol to IgX (outer), y = Tol to IgY (inner). Each step
// draws within its Lepes x Lepes block, the one ending at pixel (Lepes x, Lepes y).
struct Tartomany {
  std::int32_t Tol, IgX, IgY, Lepes;
};

namespace keprajz {

// Pixel by pixel: every index checked, every colour a checked Word.
struct Ellenorzott {
  const FuggvenyTabla& T;
  Byte Cella(std::int32_t sor, std::int32_t oszlop) const { return T.FV[sor][oszlop]; }
  static double Osszeg(std::int32_t value) { return value; }
  template <class Szin>
  static void Pont(std::int32_t x, std::int32_t y, Szin szin) {
    if constexpr (std::is_floating_point_v<Szin>)
      platform::PutPixel(x, y, platform::Round(szin));
    else
      platform::PutPixel(x, y, szin);
  }
  template <class Bal, class Jobb>
  static void PontPar(std::int32_t x, std::int32_t y, Bal bal, Jobb jobb) {
    Pont(x, y, bal);
    Pont(x + 1, y, jobb);
  }
};

// Straight into the surface. With whole-number sums of bytes the integers give what
// the doubles would; a colour beyond the Word's range is only noted, and the checked
// way then stops the program at it.
struct Kozvetlen {
  const FuggvenyTabla& T;
  platform::PixelBlock kep;
  bool tulLog = false;
  std::uint8_t Cella(std::int32_t sor, std::int32_t oszlop) const { return ::Cella(T, sor, oszlop); }
  static std::int32_t Osszeg(std::int32_t value) { return value; }
  void Pont(std::int32_t x, std::int32_t y, std::int32_t szin) { kep.At(x, y) = Szin(szin); }
  // One store of two bytes: the compiler then moves whole rows of pairs at a time.
  void PontPar(std::int32_t x, std::int32_t y, std::int32_t bal, std::int32_t jobb) {
    const std::uint16_t elso = Szin(bal), masodik = Szin(jobb);
    const std::uint16_t par = std::endian::native == std::endian::little ? elso | masodik << 8 : masodik | elso << 8;
    std::memcpy(&kep.At(x, y), &par, sizeof par);
  }
  // The pixel a colour stores, the colour noted when it is beyond the Word's range.
  std::uint8_t Szin(std::int32_t szin) {
    const auto c = static_cast<std::uint32_t>(szin);
    tulLog |= c > std::numeric_limits<std::uint16_t>::max();
    return platform::PixelColor(c);
  }
};

}  // namespace keprajz

// The image of T that `szabaly` makes over `t`: row by row into the surface where
// KozvetlenKep allows, else (and after a colour out of range) in the checked order.
template <class Szabaly>
void Rajzol(const FuggvenyTabla& T, Tartomany t, Szabaly szabaly) {
  const std::int32_t elso = t.Lepes * (t.Tol - 1) + 1;
  if (const auto kep = KozvetlenKep(T, elso, elso, t.Lepes * t.IgX, t.Lepes * t.IgY)) {
    keprajz::Kozvetlen k{T, *kep};
    for (std::int32_t y = t.Tol; y <= t.IgY; ++y) {
#if defined(__clang__)
// A step stores only pixels of its own and reads only cells, so the steps of a row may
// run as vectors; clang cannot prove it where two rows of the table are read.
#pragma clang loop vectorize(assume_safety)
#endif
      for (std::int32_t x = t.Tol; x <= t.IgX; ++x) szabaly(k, x, y);
    }
    if (!k.tulLog) return;
  }
  keprajz::Ellenorzott k{T};
  for (std::int32_t x = t.Tol; x <= t.IgX; ++x)
    for (std::int32_t y = t.Tol; y <= t.IgY; ++y) szabaly(k, x, y);
}
