// The window repaints itself from the surface: after another window covered it and
// went, and after it was resized (the surface keeps its size and shows one to one
// from the window's top-left corner); and only as often as it must.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "program.h"

#ifdef NAGYITO_HAVE_XDAMAGE
// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#endif

namespace wintest {
namespace {

// Without backing store only the program can bring back what was covered.
class RepaintTest : public ProgramTest {
 protected:
  std::vector<std::string> XvfbArgs() const override { return {"-bs"}; }

  std::unique_ptr<Process> Cover(Rect r) {
    return std::make_unique<Process>(
        ProcessOptions{{NAGYITO_XHELPER, "cover", std::to_string(r.x1), std::to_string(r.y1),
                        std::to_string(r.x2 - r.x1 + 1), std::to_string(r.y2 - r.y1 + 1), "full"},
                       {x_->EnvDisplay()}});
  }

  // Waits until the program's window is the root's only child again.
  void AwaitOnlyTheProgramsWindow() {
    const auto deadline = Clock::now() + kPatience;
    std::string tree;
    while (Clock::now() < deadline) {
      tree = RunOn(*x_, {"xwininfo", "-root", "-children"});
      if (tree.find(" 1 child:") != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "another window stays on the screen:\n" << tree;
  }
};

struct CoverCase {
  const char* name;
  Rect cover;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class ProgramCovered : public RepaintTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(ProgramCovered, RepaintsWhatWasCovered) {
  const Rect cover = GetParam().cover;
  program_->Press("x");  // the second demonstration, which has an image
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  auto helper = Cover(cover);
  const ScreenWait covered = AwaitScreen(x_->Display(), ShowsPattern("full", cover));
  ASSERT_TRUE(covered.ok) << covered.why << "\n" << helper->Report();

  // Stopped, the program cannot repaint: what was uncovered stays wrong until it goes on.
  program_->Proc().Signal(SIGSTOP);
  helper.reset();
  ASSERT_NO_FATAL_FAILURE(AwaitOnlyTheProgramsWindow());
  EXPECT_NE(ShowsSurface(Reference()[1], cover)(Screenshot(x_->Display())), "")
      << "the server restored the window by itself, so this test proves nothing";
  program_->Proc().Signal(SIGCONT);

  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  program_->Press("x");  // and it goes on as before
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(2));
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramCovered,
                         ::testing::Values(CoverCase{"TheImageAndAFrame", {60, 60, 359, 299}},
                                           CoverCase{"TheWholeWindow", {0, 0, 639, 479}},
                                           CoverCase{"TheBottomRightCorner", {500, 400, 639, 479}}),
                         [](const auto& info) { return std::string(info.param.name); });

class ProgramRemapped : public RepaintTest {};

TEST_F(ProgramRemapped, RepaintsWhenMappedAgain) {
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  program_->Proc().Signal(SIGSTOP);
  RunOn(*x_, {"xdotool", "windowunmap", program_->Window()});
  RunOn(*x_, {"xdotool", "windowmap", program_->Window()});
  EXPECT_NE(ShowsSurface(Reference()[1])(Screenshot(x_->Display())), "")
      << "the server restored the window by itself, so this test proves nothing";
  program_->Proc().Signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  // Unmapping took the input focus (revert-to None) and only a window manager would
  // give it back, so the test ends the program the way a window manager would.
  program_->RequestClose();
  ExpectExitZero();
}

class ProgramResized : public RepaintTest {};

TEST_F(ProgramResized, ShowsTheSurfaceOneToOneFromTheTopLeft) {
  const platform::Surface& first = Reference()[0];
  const Rect small{0, 0, 399, 299};
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));

  RunOn(*x_, {"xdotool", "windowsize", program_->Window(), "400", "300"});
  // Shrunk: the right of the screen is the root's now, the window keeps the top-left.
  const ScreenCheck beyond = ShowsSurface(first, {400, 0, 639, 479});
  const ScreenWait shrunk = AwaitScreen(x_->Display(), [&](const Image& image) {
    if (beyond(image).empty()) return std::string("the window still reaches past x = 399");
    return ShowsSurface(first, small)(image);
  });
  ASSERT_TRUE(shrunk.ok) << shrunk.why << "\n" << program_->Report();

  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1, small));

  // Grown back: the newly exposed parts are painted from the surface too.
  RunOn(*x_, {"xdotool", "windowsize", program_->Window(), "640", "480"});
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  EXPECT_EQ(RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()}).substr(0, 12), "0 0 640 480\n");

  for (int i = 0; i < 3; ++i) program_->Press("x");
  ExpectExitZero();
}

#ifdef NAGYITO_HAVE_XDAMAGE
// What the server reports drawn anywhere on its screen, from when this is made.
class ScreenDamage {
 public:
  explicit ScreenDamage(const std::string& display) : display_(XOpenDisplay(display.c_str()), XCloseDisplay) {
    if (!display_) throw std::runtime_error("cannot open " + display);
    int error = 0;
    if (!XDamageQueryExtension(display_.get(), &event_, &error)) throw std::runtime_error("the server has no DAMAGE");
    XDamageCreate(display_.get(), DefaultRootWindow(display_.get()), XDamageReportRawRectangles);
    XSync(display_.get(), False);
  }

  // How many drawings so far covered the whole screen.
  int WholeScreen() {
    XSync(display_.get(), False);
    const int width = DisplayWidth(display_.get(), 0), height = DisplayHeight(display_.get(), 0);
    while (XPending(display_.get()) > 0) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      if (event.type != event_ + XDamageNotify) continue;
      const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
      whole_ += area.x == 0 && area.y == 0 && area.width == width && area.height == height;
    }
    return whole_;
  }

 private:
  std::unique_ptr<Display, int (*)(Display*)> display_;
  int event_ = 0;
  int whole_ = 0;
};
#endif

class ProgramStarting : public ProgramTest {
 protected:
#ifdef NAGYITO_HAVE_XDAMAGE
  void PrepareServer() override { damage_ = std::make_unique<ScreenDamage>(x_->Display()); }
  std::unique_ptr<ScreenDamage> damage_;
#endif
};

// Being shown asks a window for three or four repaints; the first present has done
// them all, and each would cost a whole screen's upload just when a key may come.
TEST_F(ProgramStarting, PaintsTheWholeWindowOnce) {
#ifndef NAGYITO_HAVE_XDAMAGE
  GTEST_SKIP() << "built without the DAMAGE library (Debian: libxdamage-dev)";
#else
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  program_->Press("x");  // read only after the repaints asked for before it
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  EXPECT_EQ(damage_->WholeScreen(), 2)
      << "the window's mapping, which the server reports itself, then the first present";
  program_->Press("x x x");
  ExpectExitZero();
#endif
}

}  // namespace
}  // namespace wintest
