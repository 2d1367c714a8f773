// The web edition in a real browser, as a user meets it: each demonstration on the
// canvas, pixel for pixel the frame the native code renders in memory for the same
// surface, and on the screen at the page's scale; the keys that step it on; resizing;
// and waiting for a key without using the processor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/inic.h"
#include "platform/cp437.h"
#include "support/devtools_pipe.h"
#include "support/magnified.h"
#include "support/reference.h"
#include "web_program.h"

namespace wintest {
namespace {

constexpr WebKey kEnter{"Enter", "Enter", 13, "\r"};
constexpr WebKey kEscape{"Escape", "Escape", 27, ""};
constexpr WebKey kF1{"F1", "F1", 112, ""};
constexpr WebKey kUp{"ArrowUp", "ArrowUp", 38, ""};
constexpr WebKey kDown{"ArrowDown", "ArrowDown", 40, ""};
constexpr WebKey kShift{"Shift", "ShiftLeft", 16, "", 8};
constexpr WebKey kControl{"Control", "ControlLeft", 17, "", 2};
// Input's modifiers: Alt 1, Ctrl 2, Shift 8.
constexpr WebKey kAlt1{"1", "Digit1", 49, "", 1};
constexpr WebKey kAltFrench1{"&", "Digit1", 49, "", 1};  // the same key where a French layout types &
constexpr WebKey kAltEnter{"Enter", "Enter", 13, "", 1};
constexpr WebKey kShiftTab{"Tab", "Tab", 9, "", 8};
constexpr WebKey kCtrl1{"1", "Digit1", 49, "", 2};
constexpr WebKey kCtrlF1{"F1", "F1", 112, "", 2};

// --- The four demonstrations at each size. ---

struct FramesCase {
  const char* name;
  Viewport viewport;
  const char* query;
  int surfaceWidth, surfaceHeight;
  int scale;  // device pixels a surface pixel
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class WebFrames : public WebProgram, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(WebFrames, EachDemonstrationIsTheFrameRenderedInMemory) {
  const FramesCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.viewport, c.surfaceWidth, c.surfaceHeight, c.query));
  const std::vector<platform::Surface>& frames = ReferenceFrames(width_, height_);
  const WebKey keys[] = {kX, kB, kC, kD};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("demonstration " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(i));
    if (i == 0) {
      const Layout layout = page_->ReadLayout();
      EXPECT_EQ(layout.title, "Nagyító program");
      EXPECT_EQ(layout.canvasWidth, c.surfaceWidth);
      EXPECT_EQ(layout.canvasHeight, c.surfaceHeight);
      EXPECT_EQ(layout.cssWidth, c.surfaceWidth * c.scale / c.viewport.pixelRatio);
      EXPECT_EQ(layout.cssHeight, c.surfaceHeight * c.scale / c.viewport.pixelRatio);
      EXPECT_EQ(layout.left, 0);
      EXPECT_EQ(layout.top, 0);
      EXPECT_EQ(layout.imageRendering, "pixelated");
      EXPECT_EQ(layout.bodyMargin, "0px");
      EXPECT_EQ(layout.bodyBackground, "rgb(0, 0, 0)");
      EXPECT_FALSE(layout.scrolls);
      EXPECT_EQ(page_->Status(), "") << "the status line is empty while the program runs";
    }
    // What the window shows: each surface pixel as scale x scale device pixels, the
    // page's black beyond the canvas.
    const int width = static_cast<int>(c.viewport.width * c.viewport.pixelRatio);
    const int height = static_cast<int>(c.viewport.height * c.viewport.pixelRatio);
    const ScreenWait shown = AwaitScreenshot(*page_, ShowsExactly(Magnified(frames[i], c.scale, width, height)));
    EXPECT_TRUE(shown.ok) << "the screenshot: " << shown.why;
    page_->Press(keys[i]);
  }
  ExpectEndsWithZero();
}

INSTANTIATE_TEST_SUITE_P(Web, WebFrames,
                         ::testing::Values(FramesCase{"At640x480", {640, 480, 1}, "", 640, 480, 1},
                                           FramesCase{"At1024x768", {1024, 768, 1}, "", 1024, 768, 1},
                                           // The page's own scale: a surface of half the window, each pixel 2x2.
                                           FramesCase{"AtScale2", {640, 480, 1}, "?scale=2", 320, 240, 2},
                                           // A screen of two device pixels a CSS pixel: the surface is the CSS size,
                                           // each of its pixels 2x2 device pixels.
                                           FramesCase{"AtTwoDevicePixels", {640, 480, 2}, "", 640, 480, 2},
                                           // What does not divide is left over, black: 1024 / 3 is 341 pixels.
                                           FramesCase{"AtScale3", {1024, 768, 1}, "?scale=3", 341, 256, 3},
                                           // Beyond 1..8: the default scale.
                                           FramesCase{
                                               "AScaleOutOfRangeIsIgnored", {640, 480, 1}, "?scale=9", 640, 480, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Keys. ---

constexpr int kEnds = -1;

struct KeyStep {
  WebKey key;
  int then;  // the demonstration (0..3) shown afterwards, or kEnds
};

struct KeysCase {
  const char* name;
  std::vector<KeyStep> steps;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class WebKeys : public WebProgram, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(WebKeys, StepThroughTheDemonstrations) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  for (const KeyStep& step : GetParam().steps) {
    SCOPED_TRACE(std::string("after ") + step.key.key);
    page_->Press(step.key);
    if (step.then == kEnds) {
      ExpectEndsWithZero();
      return;
    }
    // A step that leaves the canvas as it was is proven by the next one that does not.
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(step.then));
    EXPECT_EQ(page_->Status(), "");
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(
    Web, WebKeys,
    ::testing::Values(KeysCase{"LettersCountOnceAndTheFourthEnds", {{kX, 1}, {kB, 2}, {kC, 3}, {kD, kEnds}}},
                      KeysCase{"EnterAndEscapeCountOnce", {{kEnter, 1}, {kEscape, 2}, {kX, 3}, {kEnter, kEnds}}},
                      // A function or cursor key yields a zero and then its scan code.
                      KeysCase{"F1CountsTwice", {{kF1, 2}, {kX, 3}, {kB, kEnds}}},
                      KeysCase{"CursorKeysCountTwice", {{kUp, 2}, {kDown, kEnds}}},
                      KeysCase{"ATwoCodeKeyOnTheLastDemonstrationEnds", {{kX, 1}, {kB, 2}, {kC, 3}, {kF1, kEnds}}},
                      KeysCase{"ModifiersAloneCountForNothing",
                               {{kShift, 0}, {kControl, 0}, {kX, 1}, {kShift, 1}, {kB, 2}, {kC, 3}, {kD, kEnds}}},
                      // Alt with the key left of 2 is 0, 120, whatever the layout types there.
                      KeysCase{"AltWithADigitCountsTwice", {{kAlt1, 2}, {kAltFrench1, kEnds}}},
                      KeysCase{"AltEnterAndShiftTabCountTwice", {{kAltEnter, 2}, {kShiftTab, kEnds}}},
                      // Ctrl+1 has no code: it counts for nothing, and Ctrl+F1 is 0, 94.
                      KeysCase{"CtrlWithADigitCountsForNothing",
                               {{kCtrl1, 0}, {kX, 1}, {kCtrl1, 1}, {kCtrlF1, 3}, {kCtrl1, 3}, {kD, kEnds}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Keys typed while the page loads. ---

// A browser shortcut and a modifier alone count for nothing then too.
constexpr WebKey kCtrlF{"f", "KeyF", 70, "", 2};

class WebTypedAhead : public WebProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(WebTypedAhead, CountAsKeysTypedAhead) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480, "", GetParam()));
  page_->AwaitHeld();
  // The page asks for its files as it arrives, before its script runs: keys count from
  // when that script says it loads.
  ASSERT_EQ(AwaitStatus(*page_, "Loading nagyito…"), "");
  // Once, nothing, nothing, twice: the last demonstration.
  for (const WebKey& key : {kX, kCtrlF, kShift, kF1}) page_->Press(key);
  page_->Release();
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(3));
  EXPECT_EQ(page_->Status(), "") << "a key typed ahead counted more than once";
  page_->Press(kD);
  ExpectEndsWithZero();
}

// The program's script not loaded yet, or loaded and its WebAssembly not.
INSTANTIATE_TEST_SUITE_P(Web, WebTypedAhead, ::testing::Values("nagyito.js", "nagyito.wasm"), [](const auto& info) {
  return std::string(info.param) == "nagyito.js" ? std::string("BeforeTheScript") : std::string("BeforeTheWasm");
});

// --- The browser's own keys. ---

// Input's modifiers: Alt 1, Ctrl 2, Meta 4, Shift 8.
// clang-format off
constexpr WebKey kBrowserShortcuts[] = {
    {"F5", "F5", 116, ""},
    {"r", "KeyR", 82, "", 2},
    {"R", "KeyR", 82, "", 10},
    {"F11", "F11", 122, ""},
    {"F12", "F12", 123, ""},
    {"I", "KeyI", 73, "", 10},
    {"l", "KeyL", 76, "", 2},
    {"d", "KeyD", 68, "", 1},
    {"f", "KeyF", 70, "", 2},
    {"p", "KeyP", 80, "", 2},
    {"ArrowLeft", "ArrowLeft", 37, "", 1},
    {"ArrowRight", "ArrowRight", 39, "", 1},
    {"-", "Minus", 189, "", 2},
    {"=", "Equal", 187, "", 2},
    {"0", "Digit0", 48, "", 2},
    {"r", "KeyR", 82, "", 4},
    {"l", "KeyL", 76, "", 4},
    {"-", "Minus", 189, "", 4},
    {"0", "Digit0", 48, "", 4},
    {"=", "Equal", 187, "", 4},
    {"x", "KeyX", 88, "", 4},
};
// clang-format on

// Each is left to the browser (its keydown not default-prevented, as the page's own
// script sees it), and the demonstrations step as though it had not been pressed.
TEST_F(WebProgram, TheBrowsersOwnKeysKeepTheirActionAndCountForNothing) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  page_->Evaluate("window.keysSeen = []; addEventListener('keydown', e => keysSeen.push(e)); 0");
  for (const WebKey& key : kBrowserShortcuts) page_->Press(key);
  page_->Press(kX);
  const Json prevented = page_->Evaluate("keysSeen.map(e => e.defaultPrevented)");
  ASSERT_EQ(prevented.size(), std::size(kBrowserShortcuts) + 1) << "keydowns the page saw";
  for (std::size_t i = 0; i < std::size(kBrowserShortcuts); ++i)
    EXPECT_FALSE(prevented[i].Bool()) << kBrowserShortcuts[i].key << " with modifiers "
                                      << kBrowserShortcuts[i].modifiers << " is blocked";
  EXPECT_TRUE(prevented[std::size(kBrowserShortcuts)].Bool()) << "x is the program's";
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  page_->Press(kB);
  page_->Press(kC);
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(3));
  EXPECT_EQ(page_->Status(), "") << "a browser shortcut counted";
  page_->Press(kD);
  ExpectEndsWithZero();
}

// --- The window resized. ---

TEST_F(WebProgram, ResizingRepaintsTheSurfaceItOpenedWith) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  const platform::Surface& frame = ReferenceFrames(640, 480)[0];
  // Larger: the surface and black beside it; smaller: its top-left, no scroll bars;
  // twice the device pixels (the window moved to a denser screen): still one device
  // pixel a surface pixel. Back to one device pixel the size changes too: the browser
  // tells a page nothing when only the ratio falls under emulation.
  for (const Viewport v : {Viewport{800, 600, 1}, Viewport{320, 240, 1}, Viewport{640, 480, 1}, Viewport{640, 480, 2},
                           Viewport{1024, 768, 1}}) {
    SCOPED_TRACE("at " + std::to_string(v.width) + "x" + std::to_string(v.height) + ", " +
                 std::to_string(static_cast<int>(v.pixelRatio)) + " device pixels a CSS pixel");
    page_->Resize(v);
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    const int width = static_cast<int>(v.width * v.pixelRatio), height = static_cast<int>(v.height * v.pixelRatio);
    const ScreenWait shown = AwaitScreenshot(*page_, ShowsExactly(Magnified(frame, 1, width, height)));
    EXPECT_TRUE(shown.ok) << "the screenshot: " << shown.why;
  }
  page_->Press(kX);
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
}

// --- What the page loads. ---

TEST_F(WebProgram, LoadsOnlyItsOwnThreeFiles) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  std::vector<std::string> loaded;
  for (const Served& s : page_->Requests()) {
    const std::string name = s.url.substr(s.url.rfind('/') + 1);
    // The browser asks for an icon of its own accord; that one may be missing.
    if (name == "favicon.ico") continue;
    EXPECT_EQ(s.code, 200) << s.url;
    loaded.push_back(name.substr(0, name.find_first_of("?#")));
  }
  std::sort(loaded.begin(), loaded.end());
  loaded.erase(std::unique(loaded.begin(), loaded.end()), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"index.html", "nagyito.js", "nagyito.wasm"}));
}

struct MissingCase {
  const char* name;
  const char* firstScript;  // takes from the browser what it lacks
  const char* status;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class WebMissing : public WebProgram, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(WebMissing, TheStatusLineSaysWhatTheBrowserLacks) {
  OpenWith(GetParam().firstScript);
  EXPECT_EQ(AwaitStatus(*page_, GetParam().status), "") << Report();
  EXPECT_EQ(page_->Evaluate("typeof Nagyito").String(), "undefined") << "the program was run all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Web, WebMissing,
    ::testing::Values(MissingCase{"WebAssembly", "delete window.WebAssembly;",
                                  "nagyito needs a browser that runs WebAssembly."},
                      // As a browser that knows no vector instructions sees the page's probe.
                      MissingCase{"Vectors", "WebAssembly.validate = () => false;",
                                  "nagyito needs a browser whose WebAssembly has 128-bit vectors (SIMD)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A page whose canvas gives no drawing context: the program's one line that it has no
// graphics screen, as on a console, and nothing else.
TEST_F(WebProgram, WithNoCanvasToDrawOnTheStatusLineHasTheGraphicsLine) {
  OpenWith("HTMLCanvasElement.prototype.getContext = function () { return null; };");
  EXPECT_EQ(AwaitStatus(*page_, platform::Cp437ToUtf8(GrafikaHiba)), "");
}

// --- Waiting for a key. ---

// CPU seconds a process has used, from /proc (user and system time).
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos) return 0;  // gone
  std::istringstream fields(stat.substr(name + 2));
  std::string field;
  long ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stol(field);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<int> Renderers(DevTools& browser) {
  std::vector<int> pids;
  const Json processes = browser.Call("SystemInfo.getProcessInfo")["processInfo"];
  for (std::size_t i = 0; i < processes.size(); ++i)
    if (processes[i]["type"].String() == "renderer") pids.push_back(processes[i]["id"].Int());
  return pids;
}

// A page that waits for a key by polling stays above this in every window: a 10 ms
// sleep loop under Asyncify costs about 3.5 % of a core, an animation-frame loop about
// 7 %. One that awaits the key event shows 0 to 0.4 % here (0 to 2 of /proc's 10 ms
// ticks in 5 s, with other tests running). The bound sits between. Right after the
// first frame the renderer still works for a moment (collecting what the canvas reads
// left, compiling), so the quietest of up to three windows counts.
constexpr double kIdleCoreShare = 0.02;
constexpr auto kIdleWindow = std::chrono::seconds(5);

TEST_F(WebProgram, WaitingForAKeyUsesNoProcessor) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  // All renderers: the page's and the browser's own idle ones, so the page's share is
  // at most this.
  const std::vector<int> pids = Renderers(*browser_);
  ASSERT_FALSE(pids.empty()) << "no renderer process";
  const auto cpu = [&] {
    double sum = 0;
    for (const int pid : pids) sum += CpuSeconds(pid);
    return sum;
  };
  std::string shares;
  double quietest = 1;
  for (int window = 0; window < 3 && quietest >= kIdleCoreShare; ++window) {
    const double before = cpu();
    const auto start = Clock::now();
    browser_->Pump(kIdleWindow);  // waits on the pipe; the page gets no command meanwhile
    const double share = (cpu() - before) / std::chrono::duration<double>(Clock::now() - start).count();
    quietest = std::min(quietest, share);
    shares += (shares.empty() ? "" : ", ") + std::to_string(share * 100);
  }
  RecordProperty("renderer_cpu_percent", std::to_string(quietest * 100));
  std::printf("renderers (%zu) used %s %% of a core in each 5 s waiting for a key\n", pids.size(), shares.c_str());
  EXPECT_LT(quietest, kIdleCoreShare) << "per window: " << shares << " %";
  // Still waiting, not stopped: the key is taken.
  page_->Press(kX);
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
}

// --- A measurement: it asserts no time. ---

// Each putImageData's time on the page's own clock, and its resources' arrival.
constexpr const char* kTimePuts = R"(
  window.nagyitoPuts = [];
  let drawn;
  window.nagyitoDrawnOnce = new Promise(resolve => { drawn = resolve; });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    nagyitoPuts.push(performance.now());
    drawn(0);
  };)";

// The browser's own floor: a page that draws a picture as large from its own script.
constexpr const char* kFloorPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin: 0; background: #000"><canvas id="c" width="640" height="480"></canvas>
<script>
  const picture = new ImageData(640, 480);
  for (let i = 0; i < picture.data.length; i += 4) picture.data.set([170, 0, 0, 255], i);
  document.getElementById("c").getContext("2d", {alpha: false}).putImageData(picture, 0, 0);
</script></body></html>
)";

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// From the navigation's start to the first demonstration complete on the canvas: the
// time of the last putImageData before the canvas shows the frame (the program waits
// for a key after it, so no later one is of that frame). Each page is a new tab in a
// running browser, as a visitor with the browser open meets it; the browser's first
// page, which also starts its first renderer, is shown but not counted. Beside each,
// the floor page, served the same way. NAGYITO_WEB_SERVER (http://127.0.0.1:8000, say)
// measures a real server's page, uncached, instead of the one this test serves itself;
// the floor is then not measured (the server does not have it).
TEST(WebMeasure, FirstFrameAfterNavigation) {
  if (DevTools::Executable().empty() || !std::filesystem::is_regular_file(kWebDir / "index.html"))
    GTEST_SKIP() << "needs chromium and the web build in " << kWebDir;
  const platform::Surface& frame = ReferenceFrames(640, 480)[0];
  Opening opening;
  opening.firstScript = kTimePuts;
  if (const char* server = std::getenv("NAGYITO_WEB_SERVER")) opening.server = server;
  const std::filesystem::path floorFolder =
      std::filesystem::temp_directory_path() / ("nagyito-floor-" + std::to_string(getpid()));
  std::filesystem::create_directories(floorFolder);
  std::ofstream(floorFolder / "index.html") << kFloorPage;
  constexpr int kRuns = 5;
  DevTools browser;
  std::vector<double> pageMs, floorMs;
  for (int run = 0; run <= kRuns; ++run) {
    double floor = 0;
    if (opening.server.empty()) {
      WebPage page(browser, floorFolder, {640, 480, 1}, opening);
      page.Evaluate("nagyitoDrawnOnce");
      floor = page.Evaluate("Math.max(...nagyitoPuts)").Number();
      if (run > 0) floorMs.push_back(floor);
    }
    WebPage page(browser, kWebDir, {640, 480, 1}, opening);
    // A canvas read holds the page's thread for milliseconds: not before the first put.
    page.Evaluate("nagyitoDrawnOnce");
    const CanvasWait shown = AwaitCanvas(page, frame);
    ASSERT_TRUE(shown.ok) << "no first frame: " << shown.why;
    const Json times = page.Evaluate(R"((() => {
      const end = name => (performance.getEntriesByName(new URL(name, location).href)[0] || {responseEnd: 0}).responseEnd;
      return {put: Math.max(...nagyitoPuts), html: performance.getEntriesByType('navigation')[0].responseEnd,
              js: end('nagyito.js'), wasm: end('nagyito.wasm')};
    })())");
    if (run > 0) pageMs.push_back(times["put"].Number());
    std::printf(
        "%s: first frame %.1f ms after the navigation began (index.html in at %.1f, nagyito.js %.1f, "
        "nagyito.wasm %.1f)",
        run == 0 ? "the browser's first page" : ("page " + std::to_string(run)).c_str(), times["put"].Number(),
        times["html"].Number(), times["js"].Number(), times["wasm"].Number());
    if (opening.server.empty()) std::printf("; the floor page %.1f ms", floor);
    std::printf("\n");
  }
  std::filesystem::remove_all(floorFolder);
  std::printf("first frame at 640x480: median %.1f ms of %d pages", Median(pageMs), kRuns);
  RecordProperty("first_frame_ms_median", std::to_string(Median(pageMs)));
  if (!floorMs.empty()) {
    std::printf("; the floor page's median %.1f ms, %.2f times as long", Median(floorMs),
                Median(pageMs) / Median(floorMs));
    RecordProperty("floor_ms_median", std::to_string(Median(floorMs)));
  }
  std::printf("\n");
}

}  // namespace
}  // namespace wintest
