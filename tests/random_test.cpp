/*
 * Checks the random source against known generator outputs: as real numbers, as scaled integers
 * and through the process-wide source. Each draw uses up one output, so the order of the calls
 * decides which value is expected.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include "death_style.h"

using platform::RandomSource;
using testing::ExitedWithCode;

namespace {
// The first outputs of the standard 32-bit Mersenne Twister seeded with 0.
constexpr std::uint32_t kSeed0[] = {2357136044u, 2546248239u, 3071714933u, 3626093760u, 2588848963u};
// A double holds this power of two and each 32-bit output exactly, so the quotients can be
// compared without a tolerance.
constexpr double kTwoTo32 = 4294967296.0;
}  // namespace

TEST(RandomTest, RealsAreTheSeed0OutputsOver2To32) {
  RandomSource source;
  for (std::uint32_t u : kSeed0) EXPECT_EQ(source.Real(), u / kTwoTo32);
}

TEST(RandomTest, IntegersScaleTheOutputAndZeroStillConsumesOne) {
  RandomSource source;
  EXPECT_EQ(source.Below(10), 5u);    // 2357136044 * 10 >> 32
  EXPECT_EQ(source.Below(0), 0u);     // consumes 2546248239
  EXPECT_EQ(source.Below(100), 71u);  // 3071714933 * 100 >> 32
  // The result can only be 0, yet the call takes the fourth output, which is why Real then gives
  // the fifth.
  EXPECT_EQ(source.Below(1), 0u);
  EXPECT_EQ(source.Real(), kSeed0[4] / kTwoTo32);
}

TEST(RandomDeathTest, TheRunsSourceIsSeededWithZeroOnFirstUse) {
  auto check = [] {
    const bool first = platform::Random().Real() == kSeed0[0] / kTwoTo32;
    const bool same = &platform::Random() == &platform::Random();
    const bool second = platform::Random().Real() == kSeed0[1] / kTwoTo32;
    std::exit(first && same && second ? 0 : 1);
  };
  // The draws happen in the death test's child process, so they do not advance the parent's
  // source.
  EXPECT_EXIT(check(), ExitedWithCode(0), "");
}
