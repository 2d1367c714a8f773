// The real window against the in-memory reference, pixel for pixel, at every screen
// size of the table from tiny to 4K, and the window's place and title.
#include <gtest/gtest.h>

#include "platform/palette.h"
#include "program.h"
#include "support/screen_sizes.h"
#include "tables/feltolt.h"

namespace wintest {
namespace {

class ProgramScreen : public ProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::pair<int, int> ScreenSize() const override { return GetParam(); }
};

TEST_P(ProgramScreen, ShowsTheReferenceInEachDemonstrationThenEnds) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "") << "no range check may fire";
}

TEST_P(ProgramScreen, WindowFillsTheScreenUnderItsTitle) {
  // With no window manager the maximized window is the whole root, at (0, 0).
  const auto [width, height] = GetParam();
  EXPECT_EQ(RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()}),
            "0 0 " + std::to_string(width) + " " + std::to_string(height) + "\nNagyító program\n");
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramScreen, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& info) { return SizeName(info.param); });

class ProgramLowScreen : public ProgramTest {
 protected:
  std::pair<int, int> ScreenSize() const override { return {640, 400}; }
};

TEST_F(ProgramLowScreen, EnlargedImagesRunPastTheirWindowsBottom) {
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  // Window 2 ends at y 199; its image area starts at (324, 19), so row 91 of the
  // doubled bowl lands on y 200 and 201, below the window (until window 4's image
  // covers what lies from y 216 on).
  static FuggvenyTabla bowl;
  Feltolt(ForgEllipszFv, 0.1, 0.1, bowl);
  const Image shot = Screenshot(x_->Display());
  const Rgb cell = platform::DefaultPalette()[bowl.FV[91][1]];
  EXPECT_NE(cell, (Rgb{0, 0, 0}));
  EXPECT_EQ(shot.At(325, 200), cell);
  EXPECT_EQ(shot.At(326, 201), cell);
}

}  // namespace
}  // namespace wintest
