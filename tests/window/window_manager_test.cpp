// A real window manager hides, shows and resizes the program's window: the window
// must show its picture again and the program must go on to a clean end. And under
// each window manager at hand the surface is the client area the window ends up with.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program.h"
#include "support/slow_link.h"

namespace wintest {
namespace {

// The window's client area on the root (inclusive corners).
Rect ClientArea(Xvfb& x, const std::string& window) {
  std::istringstream described(RunOn(x, {NAGYITO_XHELPER, "describe", window}));
  int left = 0, top = 0, width = 0, height = 0;
  described >> left >> top >> width >> height;
  return {left, top, left + width - 1, top + height - 1};
}

Image Crop(const Image& image, Rect r) {
  Image out;
  out.width = r.x2 - r.x1 + 1;
  out.height = r.y2 - r.y1 + 1;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) out.pixels.push_back(image.At(x, y));
  return out;
}

// With a window manager the window gets a frame and the client area shrinks; the
// program's surface is the client area's size when it opened, and only the client
// area is compared.
class FaultUnderAWindowManager : public ProgramTest {
 protected:
  std::vector<std::string> XvfbArgs() const override { return {"-bs"}; }  // only the program can repaint

  void PrepareServer() override { wm_ = std::make_unique<WindowManager>(*x_); }

  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    const Rect client = Client();
    surface_ = {client.x2 - client.x1 + 1, client.y2 - client.y1 + 1};
  }

  void TearDown() override { wm_.reset(); }

  Rect Client() { return ClientArea(*x_, program_->Window()); }

  // Demonstration `index` in the client area: all of it, or only `size` from its top-left.
  ScreenCheck InWindow(int index, std::optional<std::pair<int, int>> size = std::nullopt) {
    const auto [width, height] = size.value_or(surface_);
    return [this, index, width, height](const Image& shot) -> std::string {
      const Rect client = Client();
      if (client.x1 < 0 || client.y1 < 0 || client.x2 >= shot.width || client.y2 >= shot.height)
        return "the window is not all on the screen";
      if (client.x2 - client.x1 + 1 < width || client.y2 - client.y1 + 1 < height)
        return "the window is smaller than the area checked";
      const auto& frames = ReferenceFrames(surface_.first, surface_.second);
      return ShowsSurface(frames[index], {0, 0, width - 1, height - 1})(Crop(shot, client));
    };
  }

  void AwaitInWindow(int index, std::optional<std::pair<int, int>> size = std::nullopt) {
    const ScreenWait wait = AwaitScreen(x_->Display(), InWindow(index, size));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
  }

  // Stopped, the program cannot repaint: the screen must be wrong until it goes on,
  // or the server restored it by itself and the case proves nothing.
  void ExpectNotRestoredWhileStopped(int index) {
    EXPECT_NE(InWindow(index)(Screenshot(x_->Display())), "") << "the server restored the window by itself";
  }

  // Polls `ready` (the output of a command on the server) until it holds.
  void AwaitOutput(const std::vector<std::string>& command, const std::function<bool(const std::string&)>& ready,
                   const std::string& what) {
    const auto deadline = Clock::now() + kPatience;
    std::string out;
    while (Clock::now() < deadline) {
      out = RunOn(*x_, command);
      if (ready(out)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << what << ":\n" << out;
  }

  void AwaitMapState(const std::string& state) {
    AwaitOutput(
        {"xwininfo", "-id", program_->Window()},
        [&](const std::string& out) { return out.find("Map State: " + state) != std::string::npos; },
        "the window is not " + state);
  }

  void AwaitClientSize(std::function<bool(int, int)> wanted, const std::string& what) {
    AwaitOutput(
        {NAGYITO_XHELPER, "describe", program_->Window()},
        [&](const std::string& out) {
          std::istringstream in(out);
          int x = 0, y = 0, width = 0, height = 0;
          in >> x >> y >> width >> height;
          return wanted(width, height);
        },
        what);
  }

  // How many children the root has, as `xwininfo -root -children` tells.
  static std::string ChildCount(const std::string& tree) {
    const std::size_t end = tree.find(" child");
    if (end == std::string::npos) return "";
    const std::size_t start = tree.rfind('\n', end);
    return tree.substr(start + 1, end - start - 1);
  }

  // One key, then `disturb` (which undoes what it does before it returns) while the
  // second demonstration waits: the window must show it again and the program must
  // go on stepping to its end.
  void StepAround(const std::function<void()>& disturb) {
    program_->Press("x");
    ASSERT_NO_FATAL_FAILURE(AwaitInWindow(1));
    disturb();
    program_->Proc().Signal(SIGCONT);  // when the disturbance stopped it
    if (HasFatalFailure()) return;
    FinishFromTheSecond();
  }

  // With the second demonstration due on screen: waits for it, steps through the
  // rest, and expects a clean end.
  void FinishFromTheSecond() {
    ASSERT_NO_FATAL_FAILURE(AwaitInWindow(1));
    for (int next = 2; next < 4; ++next) {
      program_->Press("x");
      ASSERT_NO_FATAL_FAILURE(AwaitInWindow(next));
    }
    program_->Press("x");
    ExpectExitZero();
    EXPECT_EQ(program_->Proc().Stderr(), "");
  }

  std::unique_ptr<WindowManager> wm_;
  std::pair<int, int> surface_;
};

TEST_F(FaultUnderAWindowManager, ShowsTheSurfaceOfItsClientAreasSize) {
  const Rect client = Client();
  EXPECT_TRUE(client.y1 > 0 || client.x1 > 0) << "the window manager gave the window no frame";
  ASSERT_NO_FATAL_FAILURE(AwaitInWindow(0));
}

TEST_F(FaultUnderAWindowManager, CoveredAndUncovered) {
  StepAround([this] {
    const std::string children = ChildCount(RunOn(*x_, {"xwininfo", "-root", "-children"}));
    const Rect client = Client();
    auto cover = std::make_unique<Process>(
        ProcessOptions{{NAGYITO_XHELPER, "cover", std::to_string(client.x1), std::to_string(client.y1),
                        std::to_string(client.x2 - client.x1 + 1), std::to_string(client.y2 - client.y1 + 1), "full"},
                       {x_->EnvDisplay()}});
    const ScreenWait covered = AwaitScreen(x_->Display(), ShowsPattern("full", client));
    ASSERT_TRUE(covered.ok) << covered.why << "\n" << cover->Report();
    program_->Proc().Signal(SIGSTOP);
    cover.reset();
    ASSERT_NO_FATAL_FAILURE(AwaitOutput(
        {"xwininfo", "-root", "-children"}, [&](const std::string& tree) { return ChildCount(tree) == children; },
        "the cover stays"));
    ExpectNotRestoredWhileStopped(1);
  });
}

TEST_F(FaultUnderAWindowManager, MinimizedAndRestored) {
  StepAround([this] {
    program_->Proc().Signal(SIGSTOP);
    RunOn(*x_, {"xdotool", "windowminimize", program_->Window()});
    ASSERT_NO_FATAL_FAILURE(AwaitMapState("IsUnMapped"));
    RunOn(*x_, {"xdotool", "windowactivate", program_->Window()});
    ASSERT_NO_FATAL_FAILURE(AwaitMapState("IsViewable"));
    ExpectNotRestoredWhileStopped(1);
  });
}

TEST_F(FaultUnderAWindowManager, MinimizedAndMappedAgain) {
  // Restored the way a taskbar without activation does it: the window manager must
  // still give it the focus, or the keys below never arrive.
  StepAround([this] {
    RunOn(*x_, {"xdotool", "windowminimize", program_->Window()});
    ASSERT_NO_FATAL_FAILURE(AwaitMapState("IsUnMapped"));
    RunOn(*x_, {"xdotool", "windowmap", program_->Window()});
    ASSERT_NO_FATAL_FAILURE(AwaitMapState("IsViewable"));
  });
}

TEST_F(FaultUnderAWindowManager, ResizedSmallerThenMaximizedAgain) {
  const auto [width, height] = surface_;
  ASSERT_NO_FATAL_FAILURE(AwaitInWindow(0));
  RunOn(*x_, {NAGYITO_XHELPER, "maximize", program_->Window(), "off"});
  RunOn(*x_, {"xdotool", "windowsize", program_->Window(), "400", "300"});
  ASSERT_NO_FATAL_FAILURE(
      AwaitClientSize([](int w, int h) { return w == 400 && h == 300; }, "the window was not resized"));
  // The surface keeps its size and shows from the top-left corner.
  ASSERT_NO_FATAL_FAILURE(AwaitInWindow(0, std::pair{400, 300}));
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitInWindow(1, std::pair{400, 300}));

  RunOn(*x_, {NAGYITO_XHELPER, "maximize", program_->Window(), "on"});
  ASSERT_NO_FATAL_FAILURE(
      AwaitClientSize([&](int w, int h) { return w == width && h == height; }, "the window was not maximized again"));
  FinishFromTheSecond();
}

// --- Each window manager places the window its own way: openbox, icewm, xfwm4 and i3
// give the maximized size before or with the map, fluxbox maps the window at its work
// area and maximizes it into its frame a moment later. ---

class UnderEachWindowManager : public ProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::pair<int, int> ScreenSize() const override { return {1024, 768}; }
  std::vector<std::string> XvfbArgs() const override { return {"-bs"}; }
  void PrepareServer() override { wm_ = std::make_unique<WindowManager>(*x_, GetParam()); }
  void SetUp() override {
    ProgramTest::SetUp();
    // Off the title bar, where icewm would show a tooltip over the client area.
    if (!HasFatalFailure()) RunOn(*x_, {"xdotool", "mousemove", "512", "400"});
  }
  void TearDown() override { wm_.reset(); }

  // Demonstration `index` over all of the client area, drawn for the client area's
  // size as it is when the screen is read: a surface of any other size shows either
  // too little of its frame or black beside it.
  void AwaitWholeClientArea(int index) {
    Rect client{};
    const ScreenWait wait = AwaitScreen(x_->Display(), [&](const Image& shot) -> std::string {
      client = ClientArea(*x_, program_->Window());
      if (client.x1 < 0 || client.y1 < 0 || client.x2 >= shot.width || client.y2 >= shot.height)
        return "the window is not all on the screen";
      const auto& frames = ReferenceFrames(client.x2 - client.x1 + 1, client.y2 - client.y1 + 1);
      return ShowsSurface(frames[index])(Crop(shot, client));
    });
    ASSERT_TRUE(wait.ok) << GetParam() << ", demonstration " << index + 1 << " in a client area of "
                         << client.x2 - client.x1 + 1 << "x" << client.y2 - client.y1 + 1 << ": " << wait.why << "\n"
                         << program_->Report();
  }

  std::unique_ptr<WindowManager> wm_;
};

TEST_P(UnderEachWindowManager, TheSurfaceIsTheClientAreaItEndsWith) {
  for (int index = 0; index < 4; ++index) {
    if (index > 0) program_->Press("x");
    ASSERT_NO_FATAL_FAILURE(AwaitWholeClientArea(index));
  }
  program_->Press("x");
  ExpectExitZero();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderEachWindowManager,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3"),
                         [](const auto& info) { return std::string(info.param); });

// The program alone over a slow link (the window manager is beside the server): two
// round trips more than a plain client's seven, for the atoms and the work area read
// before the window is described and mapped.
class UnderEachWindowManagerOverASlowLink : public UnderEachWindowManager {
 protected:
  std::vector<std::string> XvfbArgs() const override { return {"-bs", "-listen", "tcp"}; }
  void PrepareServer() override {
    UnderEachWindowManager::PrepareServer();
    link_ = std::make_unique<SlowLink>(6000 + std::stoi(x_->Display().substr(1)), std::chrono::milliseconds(20));
  }
  std::vector<std::string> ProgramEnv() const override { return {link_->EnvDisplay()}; }
  void TearDown() override {
    program_.reset();
    link_.reset();
    UnderEachWindowManager::TearDown();
  }

  std::unique_ptr<SlowLink> link_;
};

TEST_P(UnderEachWindowManagerOverASlowLink, TheClientAreaAfterFewRoundTrips) {
  ASSERT_NO_FATAL_FAILURE(AwaitWholeClientArea(0));
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitWholeClientArea(1));
  const std::vector<int> counts = link_->RoundTripsBeforePicture();
  ASSERT_EQ(counts.size(), 1u);
  std::cout << GetParam() << ": round trips before the first picture: " << counts[0] << "\n";
  EXPECT_GE(counts[0], 1) << "the link saw no picture";
  EXPECT_LE(counts[0], 10);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderEachWindowManagerOverASlowLink,
                         ::testing::Values("openbox", "fluxbox", "icewm", "xfwm4", "i3"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace wintest
