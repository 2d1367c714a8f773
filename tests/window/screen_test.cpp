// The real window against the in-memory reference, pixel for pixel, and the window's
// place and title.
#include <gtest/gtest.h>

#include "program.h"

namespace wintest {
namespace {

class ProgramScreen : public ProgramTest {};

TEST_F(ProgramScreen, ShowsTheReferenceInEachDemonstrationThenEnds) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
}

TEST_F(ProgramScreen, WindowFillsTheScreenUnderItsTitle) {
  // With no window manager the maximized window is the whole root, at (0, 0).
  EXPECT_EQ(RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()}), "0 0 640 480\nNagyító program\n");
}

}  // namespace
}  // namespace wintest
