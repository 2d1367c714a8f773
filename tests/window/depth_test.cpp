// The real window on X screens of every depth the server offers: each demonstration
// shows exactly as drawn in memory, within what the screen's channels can hold.
#include <gtest/gtest.h>

#include "program.h"

namespace wintest {
namespace {

class ProgramDepth : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  int ScreenDepth() const override { return GetParam(); }

  // An 8-bit screen's default colormap is PseudoColor, while the window has a 3-3-2
  // visual with a colormap of its own: that the window's own dump reads. Elsewhere the
  // root's dump shows what the installed colormap shows.
  void AwaitShown(int demonstration) {
    if (GetParam() != 8) return AwaitDemonstration(demonstration);
    const Rect whole{0, 0, width_ - 1, height_ - 1};
    const ScreenWait wait =
        AwaitWindow(x_->Display(), program_->Window(), ShowsSurface(Reference()[demonstration], whole));
    ASSERT_TRUE(wait.ok) << "demonstration " << demonstration + 1 << ": " << wait.why << "\n" << program_->Report();
  }
};

TEST_P(ProgramDepth, ShowsEachDemonstrationExactlyThenEnds) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitShown(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

// 8: the palette's top 3-3-2 bits, as SDL's visual there allows; 15 and 16: its top bits;
// 30: 10-bit channels, which must read back as the palette's own 8-bit values.
INSTANTIATE_TEST_SUITE_P(Window, ProgramDepth, ::testing::Values(8, 15, 16, 24, 30),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// On the depths that go through our own XImage, the errors that follow another client
// destroying the window (the puts still in flight) must not reach Xlib's error dump.
class ProgramDepthDestroyed : public ProgramDepth {};

TEST_P(ProgramDepthDestroyed, EndsWithStatusZeroAndNothingSaid) {
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitShown(1));
  RunOn(*x_, {"xdotool", "windowclose", program_->Window()});
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramDepthDestroyed, ::testing::Values(8, 30),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

}  // namespace
}  // namespace wintest
