// The output's scale changed under the running program (sway): the surface keeps the
// size it opened with, and is shown whole, each of its pixels as whole output pixels,
// as many as when it opened.
#include <gtest/gtest.h>

#include <string>

#include "support/sway.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

struct ScaleChange {
  int from, to;
};
void PrintTo(const ScaleChange& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class WaylandScaleChange : public ::testing::TestWithParam<ScaleChange> {};

TEST_P(WaylandScaleChange, ShowsTheWholeSurfaceAtWholeOutputPixels) {
  if (!Sway::Installed()) GTEST_SKIP() << "sway or grim is not installed (Debian: sway, grim)";
  const ScaleChange& c = GetParam();
  // Without a border the window has the whole output, of a size every scale divides.
  constexpr int kWidth = 960, kHeight = 720;
  Sway sway(kWidth, kHeight, c.from, "default_border none\n");
  Process program({{NAGYITO_PROGRAM}, sway.ClientEnv()});
  const int width = kWidth / c.from, height = kHeight / c.from;
  const auto shows = [&](int index, int scale) -> ScreenCheck {
    return [&sway, index, scale, width, height, pixel = c.from](const Image& out) -> std::string {
      const auto content = sway.ProgramContent();
      if (!content || content->scale != scale) return "not yet at scale " + std::to_string(scale);
      return ShowsInContent(sway, index, pixel, width, height)(out);
    };
  };
  const ScreenWait first = sway.AwaitOutput(shows(0, c.from));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report() << "\n" << sway.Report();
  sway.Message({"output", "HEADLESS-1", "scale", std::to_string(c.to)});
  const ScreenWait changed = sway.AwaitOutput(shows(0, c.to));
  ASSERT_TRUE(changed.ok) << "after the change: " << changed.why << "\n" << program.Report();
  sway.Press("x");
  const ScreenWait next = sway.AwaitOutput(shows(1, c.to));
  ASSERT_TRUE(next.ok) << "demonstration 2: " << next.why << "\n" << program.Report();
  sway.Press("y z w");
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Window, WaylandScaleChange,
                         ::testing::Values(ScaleChange{1, 2}, ScaleChange{2, 1}, ScaleChange{1, 3}),
                         [](const auto& info) {
                           return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
                         });

}  // namespace
}  // namespace wintest
