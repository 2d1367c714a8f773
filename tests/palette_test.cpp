/*
 * Compares chosen entries of the default 256-colour palette with the values expected for them. The
 * samples include the fixed colours, the greys, entries of the hue circles and the black entries
 * at the end.
 */
#include "platform/palette.h"

#include <gtest/gtest.h>

using platform::DefaultPalette;
using platform::Rgb;

TEST(PaletteTest, HoldsTheVgaDefaultColoursInEachBlock) {
  struct Case {
    int index;
    // A 6-bit component of 42 becomes 168 and the highest, 63, becomes 252, so white is (252, 252,
    // 252) and not 255.
    Rgb rgb;
  };
  // 6-bit values times 4.
  const Case cases[] = {
      {0, {0, 0, 0}},        {1, {0, 0, 168}},      {4, {168, 0, 0}},      {6, {168, 84, 0}},      {9, {84, 84, 252}},
      {14, {252, 252, 84}},  {15, {252, 252, 252}},  // fixed colours
      {16, {0, 0, 0}},       {17, {20, 20, 20}},    {23, {96, 96, 96}},    {31, {252, 252, 252}},  {32, {0, 0, 252}},
      {33, {64, 0, 252}},    {36, {252, 0, 252}},   {37, {252, 0, 188}},   {40, {252, 0, 0}},      {44, {252, 252, 0}},
      {48, {0, 252, 0}},     {52, {0, 252, 252}},   {53, {0, 188, 252}},   {55, {0, 64, 252}},  // the first hue circle
      {56, {124, 124, 252}}, {79, {124, 156, 252}}, {80, {180, 180, 252}}, {100, {180, 252, 252}}, {104, {0, 0, 112}},
      {128, {56, 56, 112}},  {152, {80, 80, 112}},  {176, {0, 0, 64}},     {200, {32, 32, 64}},    {224, {44, 44, 64}},
      {247, {44, 48, 64}},   {248, {0, 0, 0}},      {255, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Rgb& got = DefaultPalette()[c.index];
    // The casts make the components print as numbers, since a byte-sized value would be streamed
    // as a character. A mismatch does not stop the loop, so one run lists every wrong entry.
    EXPECT_EQ(got, c.rgb) << "entry " << c.index << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}
