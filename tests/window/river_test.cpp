// The river map in the first demonstration's "Eredeti" window, read off the real
// screen: land and river in their palette colours, and the same map on every run.
#include <gtest/gtest.h>

#include "platform/palette.h"
#include "program.h"

namespace wintest {
namespace {

// Window 1's image area starts at (4, 19); cell [r, c] lands on (4 + c, 19 + r).
constexpr Rect kMap{5, 20, 104, 119};
constexpr int kLand = 100;
constexpr int kRiver = 36;

std::vector<Rgb> MapPixels(const Image& shot) {
  std::vector<Rgb> pixels;
  for (int y = kMap.y1; y <= kMap.y2; ++y)
    for (int x = kMap.x1; x <= kMap.x2; ++x) pixels.push_back(shot.At(x, y));
  return pixels;
}

class ProgramRiver : public ProgramTest {};

TEST_F(ProgramRiver, TheFirstWindowShowsLandAndRiverInTheirPaletteColours) {
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  const Image shot = Screenshot(x_->Display());
  const Rgb land = platform::DefaultPalette()[kLand];
  const Rgb river = platform::DefaultPalette()[kRiver];
  int lands = 0, rivers = 0;
  for (const Rgb& p : MapPixels(shot)) {
    lands += p == land;
    rivers += p == river;
  }
  EXPECT_EQ(lands + rivers, 100 * 100) << "only land and river inside the map";
  EXPECT_GT(rivers, 100);
  EXPECT_GT(lands, rivers);
  const Rgb black{0, 0, 0};
  for (int i = 0; i <= 101; ++i) {
    // The image area's row 0 and column 0 stay empty, and the map ends at 100.
    EXPECT_EQ(shot.At(4 + i, 19), black) << "row 0, x " << 4 + i;
    EXPECT_EQ(shot.At(4, 19 + i), black) << "column 0, y " << 19 + i;
    EXPECT_EQ(shot.At(105, 19 + i), black) << "column 101, y " << 19 + i;
    EXPECT_EQ(shot.At(4 + i, 120), black) << "row 101, x " << 4 + i;
  }
}

TEST_F(ProgramRiver, ASecondRunShowsTheSameMap) {
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  const std::vector<Rgb> first = MapPixels(Screenshot(x_->Display()));
  program_->RequestClose();
  ASSERT_NO_FATAL_FAILURE(ExpectExitZero());

  program_ = std::make_unique<Program>(*x_);
  const ScreenWait second = AwaitScreen(x_->Display(), [&first](const Image& shot) {
    return MapPixels(shot) == first ? std::string() : std::string("the map differs from the first run's");
  });
  EXPECT_TRUE(second.ok) << second.why;
}

}  // namespace
}  // namespace wintest
