// Built from its construction rather than typed in: sixteen fixed colours, sixteen
// greys, nine hue circles of 24 entries at three intensities and saturations, black.
#include "platform/palette.h"

namespace platform {
namespace {

struct Rgb6 {
  int r, g, b;
};

// clang-format off
constexpr std::array<Rgb6, 16> kFixed = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},
    {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

constexpr std::array<int, 16> kGreys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Levels L0..L4 of the hue blocks starting at 32, 56, ..., 224.
constexpr std::array<std::array<int, 5>, 9> kBlockLevels = {{
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16},
}};
// clang-format on

constexpr Rgb From6(Rgb6 c) {
  return {static_cast<std::uint8_t>(c.r * 4), static_cast<std::uint8_t>(c.g * 4), static_cast<std::uint8_t>(c.b * 4)};
}

Palette Build() {
  Palette p{};
  int next = 0;
  for (const Rgb6& c : kFixed) p[next++] = From6(c);
  for (int g : kGreys) p[next++] = From6({g, g, g});
  for (const auto& level : kBlockLevels) {
    // Walk the hue circle from blue: each component in turn rises to L4 or falls to L0.
    Rgb6 c{level[0], level[0], level[4]};
    p[next++] = From6(c);
    // clang-format off
    auto rise = [&](int Rgb6::*component, int last) {
      for (int i = 1; i <= last; ++i) { c.*component = level[i]; p[next++] = From6(c); }
    };
    auto fall = [&](int Rgb6::*component, int last) {
      for (int i = 3; i >= last; --i) { c.*component = level[i]; p[next++] = From6(c); }
    };
    // clang-format on
    rise(&Rgb6::r, 4);
    fall(&Rgb6::b, 0);
    rise(&Rgb6::g, 4);
    fall(&Rgb6::r, 0);
    rise(&Rgb6::b, 4);
    fall(&Rgb6::g, 1);
  }
  while (next < 256) p[next++] = {0, 0, 0};
  return p;
}

}  // namespace

const Palette& DefaultPalette() {
  static const Palette palette = Build();
  return palette;
}

}  // namespace platform
