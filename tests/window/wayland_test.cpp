// The real program as a native Wayland client of weston (no X server reachable):
// maximized below weston's panel and its own decorations, it shows every demonstration
// exactly, at the output's scale, and steps on and ends on the keys as under X11.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/weston.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

constexpr int kEnds = -1;

struct KeyStep {
  const char* keysyms;
  int then;  // the demonstration (0..3) shown afterwards, or kEnds
};

struct WaylandCase {
  const char* name;
  int scale;  // weston's output scale
  std::vector<KeyStep> steps;
};

void PrintTo(const WaylandCase& c, std::ostream* os) { *os << c.name; }

class WaylandProgram : public ::testing::TestWithParam<WaylandCase> {};

std::vector<std::string> ClientEnv(const Weston& weston) {
  std::vector<std::string> env = weston.ClientEnv();
#if defined(__SANITIZE_ADDRESS__)
  // The decorations' font library and modules unloaded before the end (which no
  // suppression can name) leave leaks at exit; the program's own are checked under X11.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
#endif
  return env;
}

TEST_P(WaylandProgram, ShowsTheDemonstrationsAndEndsOnTheKeys) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  const WaylandCase& c = GetParam();
  // 800 x 600 of the desktop's own pixels at scale 1, 640 x 480 magnified twice.
  Weston weston(c.scale == 1 ? 800 : 640, c.scale == 1 ? 600 : 480, c.scale);
  const std::vector<std::string> env = ClientEnv(weston);
  const auto started = Clock::now();
  Process program({{NAGYITO_PROGRAM}, env});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, c.scale));
  ASSERT_TRUE(first.ok) << "demonstration 1: " << first.why << "\n" << program.Report() << "\n" << weston.Report();
  // Recorded to compare with X11 (tools/measure_window.sh), never checked: start to
  // the first complete frame (read within 5 ms) and, at the end, peak memory.
  const auto firstFrame = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  RecordProperty("first_frame_ms", static_cast<int>(firstFrame.count()));
  for (const KeyStep& step : c.steps) {
    SCOPED_TRACE(std::string("after ") + step.keysyms);
    weston.Press(step.keysyms);
    if (step.then == kEnds) {
      const auto status = program.Wait(kPatience);
      ASSERT_TRUE(status) << "the program did not end\n" << program.Report();
      EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
      EXPECT_EQ(program.Stdout(), "");
      EXPECT_EQ(program.Stderr(), "");
      RecordProperty("peak_kib", static_cast<int>(program.PeakKiB()));
      return;
    }
    const ScreenWait shown = weston.AwaitOutput(ShowsMaximized(step.then, c.scale));
    ASSERT_TRUE(shown.ok) << "demonstration " << step.then + 1 << ": " << shown.why << "\n" << program.Report();
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(
    Window, WaylandProgram,
    ::testing::Values(
        WaylandCase{"EveryDemonstrationAndTheFourthKeyEnds", 1, {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}}},
        WaylandCase{"F1CountsTwice", 1, {{"F1", 2}, {"x", 3}, {"y", kEnds}}},
        WaylandCase{"AtOutputScaleTwoEveryPixelShowsTwoByTwo", 2, {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The close button of the window's own decorations: the title bar's right-most one,
// its middle 16 pixels in from the output's right edge and 13 above the client area.
TEST(WaylandProgram, TheCloseButtonEndsWithStatusZero) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  Weston weston(800, 600);
  Process program({{NAGYITO_PROGRAM}, ClientEnv(weston)});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  // The client area's top row: the layout's frame runs down its left edge.
  const Image& out = first.last;
  int top = out.height - 1;
  while (top > 0 && out.At(0, top - 1) == out.At(0, out.height - 1)) --top;
  weston.Point(out.width - 16, top - 13);
  weston.Click();
  const std::optional<ExitStatus> status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "still running after the close button: "
                      << weston.AwaitOutput([](const Image&) { return std::string("the output"); }, {}).why << "\n"
                      << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

// As under X11: the compositor going away is one line and status 1, not a quiet 0.
TEST(WaylandCompositor, GoingAwayIsOneLineAndStatusOne) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  Weston weston(800, 600);
  Process program({{NAGYITO_PROGRAM}, weston.ClientEnv()});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  weston.Compositor().Signal(SIGKILL);
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "still running after the compositor went\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(1)) << program.Report();
  EXPECT_EQ(program.Stderr(), "nagyito: lost the connection to the display\n");
}

}  // namespace
}  // namespace wintest
