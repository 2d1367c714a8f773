// The real program when things go wrong around it: the display goes away, it is
// signalled, keys come in floods or from beyond a PC keyboard, a window manager hides
// and resizes its window, and screens run from tiny to 4K. Each case must end in a
// known state: no hang, no crash, the terminal as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "program.h"
#include "terminal_program.h"

extern char** environ;

namespace wintest {
namespace {

// The program is to end within about two seconds; this leaves room for a loaded,
// shared machine, and the time it took is printed.
constexpr auto kEndDeadline = std::chrono::seconds(10);

// A private X server and the program on a terminal, waiting in its first demonstration.
class FaultOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ReferenceFrames().size(), 4u);
    x_ = std::make_unique<Xvfb>();
    program_ = std::make_unique<TerminalProgram>(*x_);
    ASSERT_NE(program_->Original().c_lflag & ICANON, 0U) << "the terminal must start line-buffered";
    ASSERT_NE(program_->Original().c_lflag & ECHO, 0U);
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    // Raw by now, so the restore checked at the end undoes something.
    const termios raw = program_->Mode();
    ASSERT_EQ(raw.c_lflag & (ICANON | ECHO), 0U) << "the program did not take the terminal";
  }

  void AwaitDemonstration(int index) {
    const ScreenWait wait = AwaitScreen(x_->Display(), ShowsSurface(ReferenceFrames()[index]));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
  }

  // Waits for the end and checks the status and that the terminal is as it was.
  void ExpectEnd(const ExitStatus& expected) {
    const auto status = program_->Wait(kPatience);
    ASSERT_TRUE(status) << "the program did not end\n" << program_->Report();
    EXPECT_EQ(*status, expected) << Describe(*status) << "\n" << program_->Report();
    EXPECT_TRUE(SameMode(program_->Mode(), program_->Original())) << "the terminal's mode was not restored";
  }

  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<TerminalProgram> program_;
};

// --- The display goes away while the program waits for a key. ---

struct LossCase {
  const char* name;
  int serverSignal;        // how the X server ends
  int keysFirst;           // window keys typed before
  std::string typedAfter;  // typed into the terminal right after the server went
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class DisplayLost : public FaultOnATerminal, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DisplayLost, EndsWithOneLineAndStatusOne) {
  const LossCase& c = GetParam();
  for (int i = 0; i < c.keysFirst; ++i) RunOn(*x_, {"xdotool", "key", "x"});
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(c.keysFirst));

  const auto lost = Clock::now();
  x_->Server().Signal(c.serverSignal);
  if (!c.typedAfter.empty()) program_->Type(c.typedAfter);
  const auto status = program_->Wait(kEndDeadline);
  const auto took = std::chrono::duration<double>(Clock::now() - lost).count();
  ASSERT_TRUE(status) << "still running " << kEndDeadline.count() << " s after the display went\n"
                      << program_->Report();
  std::printf("the program ended %.3f s after the display went\n", took);
  EXPECT_EQ(*status, ExitedWith(1)) << Describe(*status) << "\n" << program_->Report();
  EXPECT_EQ(program_->Stderr(), "nagyito: lost the connection to the display\n");
  EXPECT_EQ(program_->Stdout(), "");
  EXPECT_TRUE(SameMode(program_->Mode(), program_->Original())) << "the terminal's mode was not restored";
}

INSTANTIATE_TEST_SUITE_P(
    Fault, DisplayLost,
    ::testing::Values(LossCase{"ServerEndsOnTheFirstDemonstration", SIGTERM, 0, ""},
                      LossCase{"ServerKilledOnTheThirdDemonstration", SIGKILL, 2, ""},
                      // Waking the event wait from the terminal's reader also writes to the server.
                      LossCase{"KeysTypedInTheTerminalAsItGoes", SIGKILL, 0, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Signals and the terminal. ---

struct SignalCase {
  const char* name;
  int sent;           // by kill, or 0
  std::string typed;  // by the terminal itself
  int expected;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class Signalled : public FaultOnATerminal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(Signalled, DiesOfItWithTheTerminalRestored) {
  const SignalCase& c = GetParam();
  if (c.sent != 0)
    program_->Signal(c.sent);
  else
    program_->Type(c.typed);
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitStatus{false, c.expected}));
  EXPECT_EQ(program_->Stderr(), "");
}

// Every kind of signal that ends a process: the common ones, the crashes (sent, not
// caused) and the real-time ones at both ends and one between.
INSTANTIATE_TEST_SUITE_P(Fault, Signalled,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM, "", SIGTERM},
                                           SignalCase{"Sigint", SIGINT, "", SIGINT},
                                           SignalCase{"TypedCtrlC", 0, "\x03", SIGINT},
                                           SignalCase{"Sighup", SIGHUP, "", SIGHUP},
                                           SignalCase{"Sigquit", SIGQUIT, "", SIGQUIT},
                                           SignalCase{"Sigusr1", SIGUSR1, "", SIGUSR1},
                                           SignalCase{"Sigusr2", SIGUSR2, "", SIGUSR2},
                                           SignalCase{"Sigalrm", SIGALRM, "", SIGALRM},
                                           SignalCase{"Sigpipe", SIGPIPE, "", SIGPIPE},
                                           SignalCase{"Sigvtalrm", SIGVTALRM, "", SIGVTALRM},
                                           SignalCase{"Sigprof", SIGPROF, "", SIGPROF},
                                           SignalCase{"Sigxcpu", SIGXCPU, "", SIGXCPU},
                                           SignalCase{"Sigxfsz", SIGXFSZ, "", SIGXFSZ},
                                           SignalCase{"Sigsys", SIGSYS, "", SIGSYS},
                                           SignalCase{"Sigstkflt", SIGSTKFLT, "", SIGSTKFLT},
                                           SignalCase{"Sigio", SIGIO, "", SIGIO},
                                           SignalCase{"Sigpwr", SIGPWR, "", SIGPWR},
                                           SignalCase{"Sigabrt", SIGABRT, "", SIGABRT},
                                           SignalCase{"Sigsegv", SIGSEGV, "", SIGSEGV},
                                           SignalCase{"Sigbus", SIGBUS, "", SIGBUS},
                                           SignalCase{"Sigfpe", SIGFPE, "", SIGFPE},
                                           SignalCase{"Sigill", SIGILL, "", SIGILL},
                                           SignalCase{"Sigtrap", SIGTRAP, "", SIGTRAP},
                                           SignalCase{"Sigrtmin", SIGRTMIN, "", SIGRTMIN},
                                           SignalCase{"Sigrtmin5", SIGRTMIN + 5, "", SIGRTMIN + 5},
                                           SignalCase{"Sigrtmax", SIGRTMAX, "", SIGRTMAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultOnATerminal, TwoHundredKeysTypedAtOnceEndItAfterTheFourth) {
  program_->Type(std::string(200, 'x'));
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitedWith(0)));
  EXPECT_EQ(program_->Stderr(), "");
  EXPECT_EQ(program_->Stdout(), "");
}

TEST_F(FaultOnATerminal, CharactersBeyondAPcKeyboardCountOnceEach) {
  program_->Type("őű€");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(3));
  program_->Type("😀");
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitedWith(0)));
  EXPECT_EQ(program_->Stderr(), "");
}

// --- Keys in floods and from beyond a PC keyboard, typed into the window. ---

class FaultKeys : public ProgramTest {};

TEST_F(FaultKeys, TwoHundredKeysInOneGoEndItAfterTheFourth) {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "0"};
  argv.insert(argv.end(), 200, "x");
  RunOn(*x_, argv);
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

struct TypedStep {
  const char* text;  // UTF-8, typed with `xdotool type`
  int then;          // the demonstration shown afterwards, or -1: the program ends
};

struct TypedCase {
  const char* name;
  std::vector<TypedStep> steps;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedBeyondPcKeys : public ProgramTest, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // Each character gets a key of its own before the program reads the keyboard;
  // xdotool would otherwise remap a spare key while typing, racing the program's read
  // of the new mapping.
  void PrepareServer() override {
    RunOn(*x_, {NAGYITO_XHELPER, "map", "odoubleacute", "udoubleacute", "EuroSign", "U1F600"});
  }
};

TEST_P(TypedBeyondPcKeys, EachCharacterCountsOnce) {
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  for (const TypedStep& step : GetParam().steps) {
    SCOPED_TRACE(std::string("after ") + step.text);
    RunOn(*x_, {"xdotool", "type", step.text});
    if (step.then < 0) {
      ExpectExitZero();
      EXPECT_EQ(program_->Proc().Stderr(), "");
      return;
    }
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(step.then));
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(
    Fault, TypedBeyondPcKeys,
    ::testing::Values(TypedCase{"OneAtATime", {{"ő", 1}, {"ű", 2}, {"€", 3}, {"😀", -1}}},
                      TypedCase{"AllFourInOneGo", {{"őű€😀", -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Screens from tiny to 4K. ---

class ScreenSizes : public ProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::pair<int, int> ScreenSize() const override { return GetParam(); }
};

TEST_P(ScreenSizes, AllFourDemonstrationsRunWithoutARangeError) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "") << "no range check may fire";
}

INSTANTIATE_TEST_SUITE_P(Fault, ScreenSizes,
                         ::testing::Values(std::pair{160, 120}, std::pair{161, 121}, std::pair{320, 200},
                                           std::pair{800, 600}, std::pair{1920, 1080}, std::pair{3840, 2160}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// --- A real window manager hides, shows and resizes the window. ---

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
    AwaitOutput({"xwininfo", "-id", program_->Window()},
                [&](const std::string& out) { return out.find("Map State: " + state) != std::string::npos; },
                "the window is not " + state);
  }

  void AwaitClientSize(std::function<bool(int, int)> wanted, const std::string& what) {
    AwaitOutput({NAGYITO_XHELPER, "describe", program_->Window()},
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
    auto cover = std::make_unique<Process>(ProcessOptions{
        {NAGYITO_XHELPER, "cover", std::to_string(client.x1), std::to_string(client.y1),
         std::to_string(client.x2 - client.x1 + 1), std::to_string(client.y2 - client.y1 + 1), "full"},
        {x_->EnvDisplay()}});
    const ScreenWait covered = AwaitScreen(x_->Display(), ShowsPattern("full", client));
    ASSERT_TRUE(covered.ok) << covered.why << "\n" << cover->Report();
    program_->Proc().Signal(SIGSTOP);
    cover.reset();
    ASSERT_NO_FATAL_FAILURE(AwaitOutput({"xwininfo", "-root", "-children"},
                                        [&](const std::string& tree) { return ChildCount(tree) == children; },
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
  ASSERT_NO_FATAL_FAILURE(AwaitClientSize([&](int w, int h) { return w == width && h == height; },
                                          "the window was not maximized again"));
  FinishFromTheSecond();
}

}  // namespace
}  // namespace wintest
