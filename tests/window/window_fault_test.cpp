// The window itself in odd places: destroyed by another client, on screens larger than
// any window may be, on the second screen of a display, its title as old tools read
// it, and its icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/palette.h"
#include "program.h"
#include "support/expected_layout.h"

namespace wintest {
namespace {

// --- Destroyed by another client: as good as the close button. ---

class DestroyedWindow : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(DestroyedWindow, EndsWithStatusZeroAndNothingSaid) {
  for (int i = 0; i < GetParam(); ++i) program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(GetParam()));
  RunOn(*x_, {"xdotool", "windowclose", program_->Window()});
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Window, DestroyedWindow, ::testing::Values(0, 2),
                         [](const auto& info) { return "OnDemonstration" + std::to_string(info.param + 1); });

// --- The title in both of its properties. ---

class WindowTitle : public ProgramTest {};

TEST_F(WindowTitle, IsLatin1InWmNameAndUtf8InNetWmName) {
  EXPECT_EQ(RunOn(*x_, {NAGYITO_XHELPER, "wm-name", program_->Window()}), "STRING\nNagy\xEDt\xF3 program\n");
  const std::string described = RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()});
  EXPECT_EQ(described.substr(described.find('\n') + 1), "Nagyító program\n");
}

// --- The icon: the river map, one pixel a cell, as window 1 of the first screen shows it. ---

class WindowIcon : public ProgramTest {};

TEST_F(WindowIcon, IsTheRiverMapOnePixelACell) {
  std::istringstream icon(RunOn(*x_, {NAGYITO_XHELPER, "icon", program_->Window()}));
  int width = 0, height = 0;
  ASSERT_TRUE(icon >> width >> height) << icon.str().substr(0, 80);
  ASSERT_EQ(width, 100);
  ASSERT_EQ(height, 100);
  // Window 1's image area starts 2 across and a text line and 1 down from its corner,
  // and its first cell is its pixel (1, 1).
  const int left = layout::kWindows[0].x1 + 2 + 1, top = layout::kWindows[0].y1 + 1 + 8 + 1;
  const platform::Surface& first = Reference()[0];
  int differing = 0;
  std::ostringstream firstDifference;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::string argb;
      ASSERT_TRUE(icon >> argb);
      const platform::Rgb c = platform::DefaultPalette()[first.At(left + x, top + y)];
      char want[9];
      std::snprintf(want, sizeof want, "ff%02x%02x%02x", c.r, c.g, c.b);
      if (argb != want && differing++ == 0)
        firstDifference << " (" << x << "," << y << "): " << argb << " for " << want;
    }
  EXPECT_EQ(differing, 0) << firstDifference.str();
}

// --- Where the window opens and what it shows, on screens set up by each case. ---

struct PlaceCase {
  const char* name;
  std::string screen0;                // Xvfb's first screen
  std::vector<std::string> xvfbArgs;  // more screens
  std::string screenSuffix;           // of DISPLAY: "" or ".1"
  int width, height;                  // the window expected at (0, 0), and its surface
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WindowPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlace, OpensAtTheLargestSizeItCanShowAndShowsTheSurface) {
  const PlaceCase& c = GetParam();
  const std::vector<platform::Surface>& reference = ReferenceFrames(c.width, c.height);
  ASSERT_EQ(reference.size(), 4u);
  Xvfb x(c.screen0, c.xvfbArgs);
  const std::string display = x.Display() + c.screenSuffix;
  Process program({{NAGYITO_PROGRAM}, {"DISPLAY=" + display, "WAYLAND_DISPLAY", "NAGYITO_BACKEND"}});
  std::string window;
  for (const auto deadline = Clock::now() + kPatience; window.empty();) {
    ASSERT_LT(Clock::now(), deadline) << "no window\n" << program.Report();
    ASSERT_FALSE(program.Poll()) << program.Report();
    const RunResult found =
        RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {"DISPLAY=" + display}});
    if (found.status == ExitedWith(0)) window = found.out.substr(0, found.out.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const RunResult described = RunToEnd({{NAGYITO_XHELPER, "describe", window}, {"DISPLAY=" + display}});
  EXPECT_EQ(described.out, "0 0 " + std::to_string(c.width) + " " + std::to_string(c.height) + "\nNagyító program\n");
  const ScreenWait wait = AwaitScreen(display, ShowsSurface(reference[0]));
  ASSERT_TRUE(wait.ok) << wait.why << "\n" << program.Report();
  const RunResult keys = RunToEnd({{"xdotool", "key", "x", "y", "z", "w"}, {"DISPLAY=" + display}});
  ASSERT_EQ(keys.status, ExitedWith(0)) << keys.err;
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowPlace,
    ::testing::Values(PlaceCase{"WiderThanAWindowMayBe", "16385x100x24", {}, "", 16384, 100},
                      PlaceCase{"TallerThanAWindowMayBe", "100x20000x24", {}, "", 100, 16384},
                      PlaceCase{"OnTheSecondScreen", "640x480x24", {"-screen", "1", "800x600x24"}, ".1", 800, 600}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
