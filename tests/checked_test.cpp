/*
 * Pins down the checked integers, arrays, rounding and short strings at the edges of their ranges:
 * the last value accepted is tested beside the first refused. A refusal ends the process, so those
 * cases run as death tests, which match both the exit code 201 and the text written to stderr.
 */
#include "platform/checked.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "death_style.h"
#include "platform/halt.h"
#include "platform/short_string.h"

using namespace platform;
using testing::ExitedWithCode;

TEST(CheckedTest, StoresWithinRangeKeepTheirValue) {
  EXPECT_EQ(Int16(-32768), -32768);
  EXPECT_EQ(Int16(32767), 32767);
  EXPECT_EQ(Byte(255), 255);
  EXPECT_EQ(Byte(0), 0);
  EXPECT_EQ(Word(65535), 65535);
  // Arithmetic widens to 32 bits, so an intermediate may leave the stored range.
  const Int16 big = 30000;
  // The sum reaches 60000, past what an Int16 holds, yet nothing is checked until a value is
  // stored.
  EXPECT_EQ(big + big - 30000, 30000);
  const Byte cell = Int16(200);
  EXPECT_EQ(cell, 200);
}

TEST(CheckedDeathTest, ANarrowingOutOfRangeIsRuntimeError201) {
  EXPECT_EXIT(Int16(32768), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Int16(-32769), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Byte(256), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Byte(-1), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Word(65536), ExitedWithCode(201), kRuntimeError201);
  // A negative value is refused rather than wrapped round to 65535.
  EXPECT_EXIT(Word(Int16(-1)), ExitedWithCode(201), kRuntimeError201);
}

TEST(CheckedTest, ArraysKeepTheirDeclaredIndexRange) {
  Tomb<int, -1, 1> kernel;
  kernel[-1] = 7;
  // Elements are stored from 0, so with a lower bound of -1 index 1 lands in elems[2].
  kernel[1] = 9;
  EXPECT_EQ(kernel.elems[0], 7);
  EXPECT_EQ(kernel.elems[2], 9);
  Tomb<int, 1, 7> windows;
  windows[7] = 3;
  EXPECT_EQ(windows.elems[6], 3);
}

TEST(CheckedDeathTest, AnIndexOutsideTheRangeIsRuntimeError201) {
  Tomb<int, 1, 100> cells;
  Tomb<int, 0, 3> tables;
  Tomb<int, -1, 1> kernel;
  EXPECT_EXIT(cells[0] = 1, ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(cells[101] = 1, ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(tables[4] = 1, ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(kernel[-2] = 1, ExitedWithCode(201), kRuntimeError201);
}

TEST(CheckedDeathTest, TheScreenIsReleasedBeforeTheLineIsWritten) {
  auto fail = [] {
    // Registered in the death test's child process, so the release does not stay behind for other
    // tests.
    AddRelease([] { std::fputs("released\n", stderr); });
    Int16(99999);
  };
  // Anchored at both ends: the release has to write first, and nothing may come before it or after
  // the error text.
  EXPECT_EXIT(fail(), ExitedWithCode(201), std::string("^released\n") + kRuntimeError201 + "$");
}

// A tie goes to the even neighbour, not away from zero: 2.5 gives 2 but 3.5 gives 4. Values just
// beside a tie, such as 79.5000001, must not be taken for one.
TEST(CheckedTest, RoundGoesToTheNearestIntegerAndTiesToEven) {
  struct Case {
    double value;
    std::int64_t rounded;
  };
  // clang-format off
  for (const Case& c : {Case{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-2.5, -2}, {-3.5, -4},
                        {2.4999999, 2}, {79.5000001, 80}, {-0.4, 0}, {98.99, 99},
                        // Around 2^51, where the quick way gives over to the general one.
                        {2251799813685247.5, 2251799813685248}, {-2251799813685247.5, -2251799813685248},
                        {-2251799813685249.5, -2251799813685250}, {4503599627370497.0, 4503599627370497}})
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  // clang-format on
}

TEST(CheckedDeathTest, RoundOfARealBeyondIntegersIsRuntimeError201) {
  // Both lie outside the 64-bit range, which ends near 9.22e18.
  EXPECT_EXIT(Round(1e300), ExitedWithCode(201), kRuntimeError201);
  EXPECT_EXIT(Round(-1e19), ExitedWithCode(201), kRuntimeError201);
}

TEST(ShortStringDeathTest, HoldsUpTo255Characters) {
  const std::string longest(255, 'x');
  EXPECT_EQ(ShortString(longest).view(), longest);
  EXPECT_EXIT(ShortString(std::string(256, 'x')), ExitedWithCode(201), kRuntimeError201);
}
