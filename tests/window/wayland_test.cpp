// The real program as a native Wayland client of weston (no X server reachable):
// maximized below weston's panel and its own decorations, it shows every demonstration
// exactly, at the output's scale, and steps on and ends on the keys as under X11.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/reference.h"
#include "support/weston.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

constexpr int kEnds = -1;
const std::string kConsoleLine = " Legyen az aktális alkönyvtárban a megfelelô BGI állomány!\n";
const std::string kLostLine = "nagyito: lost the connection to the display\n";

struct KeyStep {
  const char* keysyms;
  int then;  // the demonstration (0..3) shown afterwards, or kEnds
};

struct WaylandCase {
  const char* name;
  int scale;  // weston's output scale
  std::vector<KeyStep> steps;
  std::vector<std::string> args = {};  // the program's own
  int shown = 0;                       // output pixels a surface pixel, across and down (0: the output scale)
  std::vector<std::string> env = {};   // added to the client's
};

void PrintTo(const WaylandCase& c, std::ostream* os) { *os << c.name; }

class WaylandProgram : public ::testing::TestWithParam<WaylandCase> {};

// The client area's top row: the layout's frame runs down its left edge.
int ClientTop(const Image& out) {
  int top = out.height - 1;
  while (top > 0 && out.At(0, top - 1) == out.At(0, out.height - 1)) --top;
  return top;
}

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
  const int shown = c.shown != 0 ? c.shown : c.scale;
  // 800 x 600 of the desktop's own pixels at scale 1, 640 x 480 magnified twice.
  Weston weston(c.scale == 1 ? 800 : 640, c.scale == 1 ? 600 : 480, c.scale);
  std::vector<std::string> env = ClientEnv(weston);
  env.insert(env.end(), c.env.begin(), c.env.end());
  std::vector<std::string> argv = {NAGYITO_PROGRAM};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const auto started = Clock::now();
  Process program({argv, env});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, shown));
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
    const ScreenWait next = weston.AwaitOutput(ShowsMaximized(step.then, shown));
    ASSERT_TRUE(next.ok) << "demonstration " << step.then + 1 << ": " << next.why << "\n" << program.Report();
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(
    Window, WaylandProgram,
    ::testing::Values(
        WaylandCase{"EveryDemonstrationAndTheFourthKeyEnds", 1, {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}}},
        WaylandCase{"F1CountsTwice", 1, {{"F1", 2}, {"x", 3}, {"y", kEnds}}},
        // The PC's codes with Alt and Shift: 0, 120 and 0, 28; 0, 15; Ctrl+1 has none.
        WaylandCase{
            "ControlOneCountsForNothingAndAltOneTwice", 1, {{"ctrl+1", 0}, {"alt+1", 2}, {"x", 3}, {"y", kEnds}}},
        WaylandCase{"AltEnterCountsTwice", 1, {{"alt+Return", 2}, {"x", 3}, {"y", kEnds}}},
        WaylandCase{"ShiftTabCountsTwice", 1, {{"shift+Tab", 2}, {"x", 3}, {"y", kEnds}}},
        WaylandCase{"AtOutputScaleTwoEveryPixelShowsTwoByTwo", 2, {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}}},
        // The display scale asked for on top of an output of scale 1: a surface of half
        // the buffer's size each way.
        WaylandCase{"ScaleTwoAtOutputScaleOneShowsTwoByTwo",
                    1,
                    {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}},
                    {"--scale", "2"},
                    2},
        // libdecor without its plugin falls back on no decorations, and says so on
        // standard error unless it is kept from it.
        WaylandCase{"WithoutTheDecorationsPlugin",
                    1,
                    {{"x", 1}, {"y", 2}, {"z", 3}, {"w", kEnds}},
                    {},
                    0,
                    {"LIBDECOR_PLUGIN_DIR=/nonexistent"}}),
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
  const int top = ClientTop(out);
  weston.Point(out.width - 16, top - 13);
  weston.Click();
  const std::optional<ExitStatus> status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "still running after the close button: "
                      << weston.AwaitOutput([](const Image&) { return std::string("the output"); }, {}).why << "\n"
                      << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

// A double click on the title bar gives the window back its floating size: the
// surface keeps the size it opened with, shown again in the new buffer, black beyond,
// and the program goes on to its end as before.
TEST(WaylandProgram, AWindowNoLongerMaximizedGoesOn) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  Weston weston(800, 600);
  Process program({{NAGYITO_PROGRAM}, ClientEnv(weston)});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  const Image& out = first.last;
  const int top = ClientTop(out);
  weston.Point(out.width / 2, top - 13);
  weston.Click(2);
  // Repainted where it is now: the first demonstration no longer fills the area below
  // the title bar to the output's bottom.
  const ScreenWait moved = weston.AwaitOutput([](const Image& now) {
    return ShowsMaximized(0, 1)(now).empty() ? std::string("still maximized") : std::string();
  });
  ASSERT_TRUE(moved.ok) << moved.why << "\n" << program.Report();
  weston.Press("x y z w");
  const std::optional<ExitStatus> status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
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

// A key held down repeats at the compositor's rate, after its delay, as under X11:
// the one press and three repeats step through the demonstrations to the end.
TEST(WaylandProgram, AHeldKeyRepeatsUntilTheProgramEnds) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  Weston weston(800, 600);
  Process program({{NAGYITO_PROGRAM}, ClientEnv(weston)});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  weston.Hold("x");
  const std::optional<ExitStatus> status = program.Wait(kPatience);
  weston.Release("x");
  ASSERT_TRUE(status) << "a held key did not repeat to the end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

// The program's key repeat timer as the kernel has it armed (/proc's fdinfo): what is
// left of the wait to its next expiry and the interval after it, in nanoseconds; both
// 0 while it is disarmed. What is wrong instead when there is not one such timer.
struct Armed {
  long long value = 0, interval = 0;
};

std::string RepeatTimer(pid_t pid, Armed& armed) {
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  int found = 0;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator(process / "fd", error)) {
    if (std::filesystem::read_symlink(fd.path(), error).string() != "anon_inode:[timerfd]") continue;
    ++found;
    std::ifstream info(process / "fdinfo" / fd.path().filename());
    for (std::string line; std::getline(info, line);) {
      long long seconds = 0, nanoseconds = 0;
      if (std::sscanf(line.c_str(), "it_value: (%lld, %lld)", &seconds, &nanoseconds) == 2)
        armed.value = seconds * 1000000000 + nanoseconds;
      if (std::sscanf(line.c_str(), "it_interval: (%lld, %lld)", &seconds, &nanoseconds) == 2)
        armed.interval = seconds * 1000000000 + nanoseconds;
    }
  }
  return found == 1 ? "" : std::to_string(found) + " timers instead of one";
}

// weston's repeat rate and delay (weston.ini) are the ones the held key's timer is
// armed with, not one for the other: the delay first, the rate's interval after it.
struct RepeatCase {
  const char* name;
  int rate, delayMs;
  long long intervalNs;  // 0: never armed
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class WaylandRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(WaylandRepeat, ArmsTheTimerWithTheCompositorsDelayAndRate) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  const RepeatCase& c = GetParam();
  // A delay far beyond the test, so that the timer is read before it first expires.
  Weston weston(
      800, 600, 1,
      "[keyboard]\nrepeat-rate=" + std::to_string(c.rate) + "\nrepeat-delay=" + std::to_string(c.delayMs) + "\n");
  Process program({{NAGYITO_PROGRAM}, ClientEnv(weston)});
  const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
  ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  weston.Hold("x");
  // The press has counted, so the key's timer is as the press left it.
  const ScreenWait pressed = weston.AwaitOutput(ShowsMaximized(1, 1));
  Armed held;
  const std::string timer = RepeatTimer(program.Pid(), held);
  weston.Release("x");
  ASSERT_TRUE(pressed.ok) << pressed.why << "\n" << program.Report();
  ASSERT_EQ(timer, "") << program.Report();
  EXPECT_EQ(held.interval, c.intervalNs);
  if (c.intervalNs == 0) {
    EXPECT_EQ(held.value, 0);
  } else {
    EXPECT_LE(held.value, c.delayMs * 1000000LL);
    EXPECT_GT(held.value, c.intervalNs);
  }
  // Let go, it is disarmed.
  Armed released{-1, -1};
  const auto deadline = Clock::now() + kPatience;
  while ((released.value != 0 || released.interval != 0) && Clock::now() < deadline)
    ASSERT_EQ(RepeatTimer(program.Pid(), released), "");
  EXPECT_EQ(released.value, 0);
  EXPECT_EQ(released.interval, 0);
  weston.Press("y z w");
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
}

INSTANTIATE_TEST_SUITE_P(Window, WaylandRepeat,
                         ::testing::Values(RepeatCase{"EightASecond", 8, 20000, 125000000},
                                           // Not a whole number of milliseconds apart.
                                           RepeatCase{"ThreeASecond", 3, 15000, 333333333},
                                           RepeatCase{"RateZeroRepeatsNothing", 0, 20000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The compositor killed at any moment of the program's start, or after its first frame:
// the line and status 1 once the program had reached it. Killed before the program
// connected, there was nothing to reach, which is no screen at all: the console line
// and status 1. Which of the two only the program knows at the start, but never
// anything else, never both, never a crash and never a hang.
struct KillCase {
  bool afterFirstFrame;
  int ms;
};
void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.ms << " ms after " << (c.afterFirstFrame ? "the first frame" : "the start");
}

class WaylandGoesAway : public ::testing::TestWithParam<KillCase> {};

TEST_P(WaylandGoesAway, IsOneLineAndStatusOne) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  const KillCase& c = GetParam();
  Weston weston(800, 600);
  // Its ends here are _Exit's, which no leak check follows: the plain environment.
  Process program({{NAGYITO_PROGRAM}, weston.ClientEnv()});
  if (c.afterFirstFrame) {
    const ScreenWait first = weston.AwaitOutput(ShowsMaximized(0, 1));
    ASSERT_TRUE(first.ok) << first.why << "\n" << program.Report();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));  // the moment under test
  weston.Compositor().Signal(SIGKILL);
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "still running after the compositor went\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(1)) << program.Report();
  const bool lost = program.Stderr() == kLostLine && program.Stdout().empty();
  const bool neverReached = program.Stdout() == kConsoleLine && program.Stderr().empty();
  RecordProperty("reached_the_compositor", lost ? "yes" : "no");  // for the record, either will do
  if (c.afterFirstFrame)
    EXPECT_TRUE(lost) << program.Report();
  else
    EXPECT_TRUE(lost || neverReached) << program.Report();
}

std::vector<KillCase> KillCases() {
  std::vector<KillCase> cases;
  for (const bool after : {false, true})
    for (const int ms : {0, 5, 10, 20, 50, 100, 150}) cases.push_back({after, ms});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Killed, WaylandGoesAway, ::testing::ValuesIn(KillCases()), [](const auto& info) {
  return std::string(info.param.afterFirstFrame ? "AfterTheFirstFrame" : "AfterTheStart") + "By" +
         std::to_string(info.param.ms) + "ms";
});

// No XDG_RUNTIME_DIR and no X server: the compositor's name is a relative one, so
// nothing can be reached, and nothing is written but the program's own line.
struct UnreachableCase {
  const char* name;
  std::vector<std::string> env;
};
void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class WaylandUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(WaylandUnreachable, IsTheConsoleLineAlone) {
  std::vector<std::string> env = {"DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_SOCKET", "NAGYITO_BACKEND", "LC_ALL=C.UTF-8"};
  env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
  const RunResult r = RunToEnd({{NAGYITO_PROGRAM}, env});
  ASSERT_TRUE(r.status) << "it did not end";
  EXPECT_EQ(*r.status, ExitedWith(1));
  EXPECT_EQ(r.out, kConsoleLine);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(NoRuntimeDir, WaylandUnreachable,
                         ::testing::Values(UnreachableCase{"NoCompositorNamed", {"WAYLAND_DISPLAY"}},
                                           UnreachableCase{"ARelativeName", {"WAYLAND_DISPLAY=wayland-0"}},
                                           UnreachableCase{"WaylandAskedFor",
                                                           {"WAYLAND_DISPLAY=wayland-0", "NAGYITO_BACKEND=wayland"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With both an X server and a compositor named, the compositor has the window unless
// NAGYITO_BACKEND asks for X11: told by where the first demonstration appears.
struct ChoiceCase {
  const char* name;
  const char* backend;  // NAGYITO_BACKEND, or null
  bool onWayland;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class BackendChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoice, PutsTheWindowWhereItSays) {
  if (!Weston::Installed()) GTEST_SKIP() << "weston is not installed (Debian: weston)";
  const ChoiceCase& c = GetParam();
  Weston weston(800, 600);
  Xvfb x;  // a server of its own, apart from the one weston shows its output in
  std::vector<std::string> env = ClientEnv(weston);
  env.push_back(x.EnvDisplay());
  env.push_back(c.backend != nullptr ? std::string("NAGYITO_BACKEND=") + c.backend : "NAGYITO_BACKEND");
  Process program({{NAGYITO_PROGRAM}, env});
  const ScreenWait shown = c.onWayland ? weston.AwaitOutput(ShowsMaximized(0, 1))
                                       : AwaitScreen(x.Display(), ShowsSurface(ReferenceFrames()[0]));
  ASSERT_TRUE(shown.ok) << shown.why << "\n" << program.Report();
  // The other has nothing of it: no window of the program's on the X server, or
  // nothing but the desktop in weston's output.
  if (c.onWayland) {
    const RunResult found = RunToEnd({{"xdotool", "search", "--name", "^Nagy"}, {x.EnvDisplay()}});
    EXPECT_EQ(found.out, "") << "a window on the X server too";
  } else {
    EXPECT_NE(ShowsMaximized(0, 1)(weston.AwaitOutput([](const Image&) { return std::string(); }).last), "");
  }
  weston.Press("x y z w");
  if (!c.onWayland) RunToEnd({{"xdotool", "key", "x", "y", "z", "w"}, {x.EnvDisplay()}});
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(BothNamed, BackendChoice,
                         ::testing::Values(ChoiceCase{"WaylandFirst", nullptr, true},
                                           ChoiceCase{"WaylandAskedFor", "wayland", true},
                                           ChoiceCase{"X11AskedFor", "x11", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackendChoice, AnUnknownBackendIsAUsageError) {
  const RunResult r = RunToEnd({{NAGYITO_PROGRAM}, {"NAGYITO_BACKEND=X11 "}});
  ASSERT_TRUE(r.status) << "it did not end";
  EXPECT_EQ(*r.status, ExitedWith(2));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "nagyito: NAGYITO_BACKEND is 'X11 '; it is x11 or wayland\nTry 'nagyito --help' for more information.\n");
}

}  // namespace
}  // namespace wintest
