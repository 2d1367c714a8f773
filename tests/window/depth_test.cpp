// The real window on X screens of every depth the server offers: each demonstration
// shows exactly as drawn in memory, within what the screen's channels can hold.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <sstream>
#include <thread>

#include "program.h"

namespace wintest {
namespace {

class ProgramDepth : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  int ScreenDepth() const override { return GetParam(); }

  // An 8-bit screen's default colormap is PseudoColor, while the picture shows through
  // a colormap of the program's own: the screen is read through the installed one.
  // Elsewhere the root's dump shows what the installed colormap shows.
  void AwaitShown(int demonstration) {
    if (GetParam() != 8) return AwaitDemonstration(demonstration);
    const ScreenWait wait = AwaitSeen(x_->Display(), ShowsSurface(Reference()[demonstration]));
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

// 8: the palette exactly, through a colormap of the program's own; 15 and 16: its top bits;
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

// An 8-bit PseudoColor screen: the picture is in a child window on that visual whose
// colormap holds the palette. Without backing store only the program repaints it.
class ProgramDepth8PseudoColor : public ProgramTest {
 protected:
  int ScreenDepth() const override { return 8; }
  std::vector<std::string> XvfbArgs() const override { return {"-bs"}; }

  // The windows of the top-level's WM_COLORMAP_WINDOWS, in order.
  std::vector<unsigned long> ColormapWindows() {
    const std::string line = RunOn(*x_, {"xprop", "-id", program_->Window(), "WM_COLORMAP_WINDOWS"});
    std::vector<unsigned long> ids;
    const std::size_t hash = line.find('#');
    if (hash == std::string::npos) return ids;
    std::istringstream in(line.substr(hash + 1));
    for (std::string id; std::getline(in, id, ',');) ids.push_back(std::stoul(id, nullptr, 16));
    return ids;
  }

  void AwaitShown(int demonstration, Rect area) {
    const ScreenWait wait = AwaitSeen(x_->Display(), ShowsSurface(Reference()[demonstration], area));
    ASSERT_TRUE(wait.ok) << "demonstration " << demonstration + 1 << ": " << wait.why << "\n" << program_->Report();
  }
};

// The surface seen from (dx, dy) on, as after moving the window up and left by that
// much; black beyond its edges.
ScreenCheck ShowsShiftedSurface(const platform::Surface& surface, int dx, int dy) {
  return [surface, dx, dy](const Image& image) {
    const platform::Palette& palette = platform::DefaultPalette();
    std::string failures;
    int differing = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const int sx = x + dx, sy = y + dy;
        const Rgb want = sx < surface.width && sy < surface.height ? palette[surface.At(sx, sy)] : Rgb{0, 0, 0};
        if (image.At(x, y) == want) continue;
        if (++differing <= 5)
          failures += " (" + std::to_string(x) + "," + std::to_string(y) + ") is (" + std::to_string(image.At(x, y).r) +
                      "," + std::to_string(image.At(x, y).g) + "," + std::to_string(image.At(x, y).b) + ");";
      }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ:" + failures;
  };
}

TEST_F(ProgramDepth8PseudoColor, ShowsThePaletteInAChildThatLeavesItTheKeys) {
  const Rect whole{0, 0, width_ - 1, height_ - 1};
  ASSERT_NO_FATAL_FAILURE(AwaitShown(0, whole));
  const std::vector<unsigned long> listed = ColormapWindows();
  const unsigned long top = std::stoul(program_->Window());
  ASSERT_EQ(listed.size(), 2u) << "WM_COLORMAP_WINDOWS should list the child, then the top-level";
  EXPECT_EQ(listed[1], top);
  std::ostringstream child;
  child << "0x" << std::hex << listed[0];
  const std::string info = RunOn(*x_, {"xwininfo", "-id", child.str()});
  for (const char* expected : {"Visual Class: PseudoColor", "(installed)", "Absolute upper-left X:  0\n",
                               "Absolute upper-left Y:  0\n", "Width: 640\n", "Height: 480\n", "IsViewable"})
    EXPECT_NE(info.find(expected), std::string::npos) << "no \"" << expected << "\" in\n" << info;
  std::ostringstream parent;
  parent << "Parent window id: 0x" << std::hex << top;
  EXPECT_NE(RunOn(*x_, {"xwininfo", "-id", child.str(), "-tree"}).find(parent.str()), std::string::npos);

  RunOn(*x_, {"xdotool", "mousemove", "320", "240"});  // over the child
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitShown(1, whole));

  // Larger than the surface and moved up and left: the top-level shows black beyond it,
  // and keys typed with the pointer there count as well.
  RunOn(*x_, {"xdotool", "windowsize", program_->Window(), "740", "580"});
  RunOn(*x_, {"xdotool", "windowmove", program_->Window(), "-100", "-100"});
  const ScreenWait moved = AwaitSeen(x_->Display(), ShowsShiftedSurface(Reference()[1], 100, 100));
  ASSERT_TRUE(moved.ok) << moved.why << "\n" << program_->Report();
  RunOn(*x_, {"xdotool", "mousemove", "600", "450"});  // over the top-level, off the child
  program_->Press("x");
  const ScreenWait next = AwaitSeen(x_->Display(), ShowsShiftedSurface(Reference()[2], 100, 100));
  ASSERT_TRUE(next.ok) << next.why << "\n" << program_->Report();

  program_->Press("x x");
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

// The picture is in a child window on the PseudoColor visual: its exposes repaint too.
TEST_F(ProgramDepth8PseudoColor, RepaintsWhatWasCovered) {
  const Rect whole{0, 0, width_ - 1, height_ - 1};
  const Rect cover{60, 60, 359, 299};
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitShown(1, whole));
  auto other = std::make_unique<Process>(ProcessOptions{{"xlogo", "-geometry", "300x240+60+60"}, {x_->EnvDisplay()}});
  const ScreenWait covered = AwaitSeen(x_->Display(), [&](const Image& image) {
    return ShowsSurface(Reference()[1], cover)(image).empty() ? std::string("not covered yet") : std::string();
  });
  ASSERT_TRUE(covered.ok) << covered.why << "\n" << other->Report();

  // Stopped, the program cannot repaint: what was uncovered stays wrong until it goes on.
  program_->Proc().Signal(SIGSTOP);
  other.reset();
  const auto deadline = Clock::now() + kPatience;
  while (RunOn(*x_, {"xwininfo", "-root", "-children"}).find(" 1 child:") == std::string::npos) {
    ASSERT_LT(Clock::now(), deadline) << "the covering window stays";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(ShowsSurface(Reference()[1], cover)(ScreenshotAsSeen(x_->Display())), "")
      << "the server restored the window by itself, so this test proves nothing";
  program_->Proc().Signal(SIGCONT);

  ASSERT_NO_FATAL_FAILURE(AwaitShown(1, whole));
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitShown(2, whole));
}

// Some window managers (openbox) ignore WM_COLORMAP_WINDOWS and install the top-level's
// own colormap when it gets the focus; the program's colormap must still be the one
// installed whenever its window has the focus.
class ProgramDepth8UnderAWindowManager : public ProgramDepth8PseudoColor {
 protected:
  void PrepareServer() override { wm_ = std::make_unique<WindowManager>(*x_); }
  void TearDown() override { wm_.reset(); }

  // Polls until the child's colormap is installed or not.
  void AwaitChildColormap(const std::string& child, bool installed) {
    const std::string wanted = installed ? "(installed)" : "(not installed)";
    const auto deadline = Clock::now() + kPatience;
    std::string info;
    while (Clock::now() < deadline) {
      info = RunOn(*x_, {"xwininfo", "-id", child});
      if (info.find(wanted) != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "the child's colormap is not " << wanted << ":\n" << info;
  }

  std::unique_ptr<WindowManager> wm_;
};

TEST_F(ProgramDepth8UnderAWindowManager, ItsColormapIsInstalledWhileItHasTheFocus) {
  const std::vector<unsigned long> listed = ColormapWindows();
  ASSERT_EQ(listed.size(), 2u);
  std::ostringstream child;
  child << "0x" << std::hex << listed[0];
  ASSERT_NO_FATAL_FAILURE(AwaitChildColormap(child.str(), true));

  auto other = std::make_unique<Process>(ProcessOptions{{"xlogo", "-geometry", "100x100+300+300"}, {x_->EnvDisplay()}});
  std::string logo;
  for (const auto deadline = Clock::now() + kPatience; logo.empty() && Clock::now() < deadline;) {
    const RunResult found = RunToEnd({{"xdotool", "search", "--onlyvisible", "--class", "xlogo"}, {x_->EnvDisplay()}});
    logo = found.out.substr(0, found.out.find('\n'));
  }
  ASSERT_FALSE(logo.empty()) << other->Report();
  RunOn(*x_, {"xdotool", "windowactivate", "--sync", logo});
  ASSERT_NO_FATAL_FAILURE(AwaitChildColormap(child.str(), false));
  RunOn(*x_, {"xdotool", "windowactivate", "--sync", program_->Window()});
  ASSERT_NO_FATAL_FAILURE(AwaitChildColormap(child.str(), true));
  other.reset();

  program_->Press("x x x x");
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

// A screen whose default visual is DirectColor: the window shows through a colormap of
// its own, an even ramp that the program installs itself without a window manager.
class ProgramOnADirectColorScreen : public ProgramTest {
 protected:
  std::vector<std::string> XvfbArgs() const override { return {"-cc", "5"}; }  // DirectColor
};

TEST_F(ProgramOnADirectColorScreen, ShowsEachDemonstrationExactlyThenEnds) {
  const std::string visual = RunOn(*x_, {"xwininfo", "-id", program_->Window()});
  ASSERT_NE(visual.find("Visual Class: DirectColor"), std::string::npos) << visual;
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    const ScreenWait wait = AwaitSeen(x_->Display(), ShowsSurface(Reference()[demonstration]));
    ASSERT_TRUE(wait.ok) << "demonstration " << demonstration + 1 << ": " << wait.why << "\n" << program_->Report();
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

}  // namespace
}  // namespace wintest
