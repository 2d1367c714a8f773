// Tests of the test harness itself: the screen reader against pictures of known
// pixels, and the cleanup of started processes. The window tests stand on both.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/process.h"
#include "support/screen_check.h"
#include "support/screen_reader.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, True, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef NAGYITO_XHELPER
#error "NAGYITO_XHELPER must name the helper program"
#endif

namespace wintest {
namespace {

// --- Pixel values put on real screens, read back. ---

// A client of the test's own that paints known pixel values; its windows stay while
// it is connected.
class Painter {
 public:
  explicit Painter(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (d_ == nullptr) throw std::runtime_error("cannot open " + display);
  }
  ~Painter() { XCloseDisplay(d_); }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  Display* Get() const { return d_; }
  Window Root() const { return DefaultRootWindow(d_); }

  // A mapped window at `area` (root coordinates) in `visual` through `colormap`.
  Window Map(Rect area, Visual* visual, int depth, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    const Window w = XCreateWindow(d_, Root(), area.x1, area.y1, static_cast<unsigned>(area.x2 - area.x1 + 1),
                                   static_cast<unsigned>(area.y2 - area.y1 + 1), 0, depth, InputOutput, visual,
                                   CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(d_, w);
    return w;
  }
  Window Map(Rect area) {
    const int screen = DefaultScreen(d_);
    return Map(area, DefaultVisual(d_, screen), DefaultDepth(d_, screen), DefaultColormap(d_, screen));
  }

  // Fills `area` (window coordinates) of `w` with `pixel`, and waits until the server did.
  void Fill(Window w, Rect area, unsigned long pixel) {
    const GC gc = XCreateGC(d_, w, 0, nullptr);
    XSetForeground(d_, gc, pixel);
    XFillRectangle(d_, w, gc, area.x1, area.y1, static_cast<unsigned>(area.x2 - area.x1 + 1),
                   static_cast<unsigned>(area.y2 - area.y1 + 1));
    XFreeGC(d_, gc);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

std::string Text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// Every pixel of `area` (image coordinates) of `image` is `want`.
void ExpectArea(const Image& image, Rect area, Rgb want, const std::string& what) {
  ASSERT_LT(area.x2, image.width) << what;
  ASSERT_LT(area.y2, image.height) << what;
  int differing = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x)
      if (image.At(x, y) != want && ++differing == 1)
        ADD_FAILURE() << what << ": (" << x << "," << y << ") is " << Text(image.At(x, y)) << ", not " << Text(want);
  EXPECT_EQ(differing, 0) << what;
}

struct TrueColorCase {
  const char* name;
  std::string screen;  // Xvfb's -screen geometry and depth
  std::array<unsigned long, 3> masks;
  std::vector<unsigned long> values;  // raw pixel values, one band of the window each
  std::vector<Rgb> expected;
  std::array<int, 3> channelBits;
};

void PrintTo(const TrueColorCase& c, std::ostream* os) { *os << c.name; }

class TrueColorScreens : public ::testing::TestWithParam<TrueColorCase> {};

// Bands of known pixel values in a window off the corner: read from the root and from
// the window, each band must come back as its colour, in its place.
TEST_P(TrueColorScreens, ReadEveryChannelToTheNearest) {
  const TrueColorCase& c = GetParam();
  Xvfb x(c.screen);
  Painter painter(x.Display());
  Visual* visual = DefaultVisual(painter.Get(), DefaultScreen(painter.Get()));
  ASSERT_EQ(visual->c_class, TrueColor);
  ASSERT_EQ((std::array{visual->red_mask, visual->green_mask, visual->blue_mask}), c.masks) << "not the layout meant";
  const Rect window{17, 9, 17 + 10 * static_cast<int>(c.values.size()) - 1, 9 + 19};
  const Window w = painter.Map(window);
  for (std::size_t i = 0; i < c.values.size(); ++i)
    painter.Fill(w, {10 * static_cast<int>(i), 0, 10 * static_cast<int>(i) + 9, 19}, c.values[i]);

  const Image root = Screenshot(x.Display());
  const Image own = Screenshot(x.Display(), std::to_string(w));
  EXPECT_EQ(root.channelBits, c.channelBits);
  EXPECT_EQ(own.channelBits, c.channelBits);
  EXPECT_EQ(own.width, window.x2 - window.x1 + 1);
  EXPECT_EQ(own.height, window.y2 - window.y1 + 1);
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const int x1 = 10 * static_cast<int>(i);
    ExpectArea(root, {window.x1 + x1, window.y1, window.x1 + x1 + 9, window.y2}, c.expected[i],
               "band " + std::to_string(i) + " on the root");
    ExpectArea(own, {x1, 0, x1 + 9, 19}, c.expected[i], "band " + std::to_string(i) + " in the window");
  }
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Screen, TrueColorScreens,
    // clang-format off
    ::testing::Values(
        TrueColorCase{"Depth24", "96x64x24", {0xFF0000, 0xFF00, 0xFF},
                      {0xFF0000, 0xFF00, 0xFF, 0x123456, 0, 0xFFFFFF},
                      {kRed, kGreen, kBlue, {0x12, 0x34, 0x56}, kBlack, kWhite}, {8, 8, 8}},
        // 5-6-5 channels scale to the nearest 8-bit value: 16/31 and 32/63 of 255.
        TrueColorCase{"Depth16", "96x64x16", {0xF800, 0x07E0, 0x001F},
                      {0xF800, 0x07E0, 0x001F, (16u << 11) | (32u << 5) | 1u, 0, 0xFFFF},
                      {kRed, kGreen, kBlue, {132, 130, 8}, kBlack, kWhite}, {5, 6, 5}},
        TrueColorCase{"Depth15", "96x64x15", {0x7C00, 0x03E0, 0x001F},
                      {0x7C00, 0x03E0, 0x001F, (16u << 10) | (15u << 5) | 30u, 0, 0x7FFF},
                      {kRed, kGreen, kBlue, {132, 123, 247}, kBlack, kWhite}, {5, 5, 5}},
        // 10-bit channels scale down to the nearest: 0x200 is 512/1023 of 255.
        TrueColorCase{"Depth30", "96x64x30", {0x3FF00000, 0xFFC00, 0x3FF},
                      {0x3FF00000, 0xFFC00, 0x3FF, 0x200u << 20 | 0x004u << 10 | 0x3FCu, 0, 0x3FFFFFFF},
                      {kRed, kGreen, kBlue, {128, 1, 254}, kBlack, kWhite}, {10, 10, 10}}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit PseudoColor screen: a window's pixel values mean one colour through its own
// colormap and another through the root's, and the screen shows the installed one's.
TEST(PseudoColorScreen, ReadsThroughTheRootsTheWindowsOrTheInstalledColormap) {
  Xvfb x("64x48x8");
  Painter painter(x.Display());
  Display* d = painter.Get();
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  ASSERT_EQ(visual->c_class, PseudoColor);

  // Two cells of the root's colormap, of colours of our choosing.
  unsigned long cells[2];
  ASSERT_TRUE(XAllocColorCells(d, DefaultColormap(d, screen), False, nullptr, 0, cells, 2));
  const Rgb onRoot[2] = {{10, 200, 30}, {250, 5, 128}};
  for (int i = 0; i < 2; ++i) {
    XColor c{cells[i],
             static_cast<unsigned short>(onRoot[i].r * 257),
             static_cast<unsigned short>(onRoot[i].g * 257),
             static_cast<unsigned short>(onRoot[i].b * 257),
             DoRed | DoGreen | DoBlue,
             0};
    XStoreColor(d, DefaultColormap(d, screen), &c);
  }
  // The window's own colormap: pixel i is (i, 255 - i, i / 2).
  const Colormap own = XCreateColormap(d, painter.Root(), visual, AllocAll);
  std::vector<XColor> entries(static_cast<std::size_t>(visual->map_entries));
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {i,
                  static_cast<unsigned short>(i * 257),
                  static_cast<unsigned short>((255 - i) * 257),
                  static_cast<unsigned short>(i / 2 * 257),
                  DoRed | DoGreen | DoBlue,
                  0};
  XStoreColors(d, own, entries.data(), static_cast<int>(entries.size()));
  const auto inOwn = [](unsigned long pixel) {
    return Rgb{static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(255 - pixel),
               static_cast<std::uint8_t>(pixel / 2)};
  };
  ASSERT_NE(inOwn(cells[0]), onRoot[0]);
  ASSERT_NE(inOwn(cells[1]), onRoot[1]);

  const Rect window{8, 4, 47, 33};
  const Window w = painter.Map(window, visual, DefaultDepth(d, screen), own);
  painter.Fill(w, {0, 0, 19, 29}, cells[0]);
  painter.Fill(w, {20, 0, 39, 29}, cells[1]);
  const Rect left{8, 4, 27, 33}, right{28, 4, 47, 33};

  const Image inWindow = Screenshot(x.Display(), std::to_string(w));
  ASSERT_EQ(inWindow.width, 40);
  ASSERT_EQ(inWindow.height, 30);
  ExpectArea(inWindow, {0, 0, 19, 29}, inOwn(cells[0]), "the window's left half, through its colormap");
  ExpectArea(inWindow, {20, 0, 39, 29}, inOwn(cells[1]), "the window's right half, through its colormap");
  const Image root = Screenshot(x.Display());
  ExpectArea(root, left, onRoot[0], "the left half, through the root's colormap");
  ExpectArea(root, right, onRoot[1], "the right half, through the root's colormap");
  const Image before = ScreenshotAsSeen(x.Display());
  ExpectArea(before, left, onRoot[0], "the left half, with the root's colormap installed");
  ExpectArea(before, right, onRoot[1], "the right half, with the root's colormap installed");

  XInstallColormap(d, own);
  XSync(d, False);
  const Image after = ScreenshotAsSeen(x.Display());
  ExpectArea(after, left, inOwn(cells[0]), "the left half, with the window's colormap installed");
  ExpectArea(after, right, inOwn(cells[1]), "the right half, with the window's colormap installed");
  for (const Image* image : {&inWindow, &root, &before, &after}) EXPECT_EQ(image->channelBits, (std::array{8, 8, 8}));
}

// A window deeper than the screen (the 32-bit visual of composition) is read on its
// own, in its own depth: its two halves must come back where they are.
TEST(DeeperWindow, IsReadInItsOwnDepth) {
  Xvfb x("96x64x24");
  Painter painter(x.Display());
  Display* d = painter.Get();
  XVisualInfo info;
  if (XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &info) == 0) GTEST_SKIP() << "no 32-bit visual";
  const Colormap colormap = XCreateColormap(d, painter.Root(), info.visual, AllocNone);
  const Window w = painter.Map({21, 11, 60, 39}, info.visual, 32, colormap);
  painter.Fill(w, {0, 0, 19, 28}, 0xFF123456);
  painter.Fill(w, {20, 0, 39, 28}, 0xFF654321);
  const Rgb left{0x12, 0x34, 0x56}, right{0x65, 0x43, 0x21};
  const Image root = Screenshot(x.Display());
  ExpectArea(root, {21, 11, 40, 39}, left, "the window's left half on the root");
  ExpectArea(root, {41, 11, 60, 39}, right, "the window's right half on the root");
  const Image own = Screenshot(x.Display(), std::to_string(w));
  ExpectArea(own, {0, 0, 19, 28}, left, "the window's left half");
  ExpectArea(own, {20, 0, 39, 28}, right, "the window's right half");
}

TEST(ScaleChannel, GoesToTheNearest8BitValue) {
  struct Case {
    std::uint32_t value;
    int bits;
    std::uint8_t scaled;
  };
  // 16/31 is 131.6 of 255, 32/63 129.5 (up), 1/31 8.2, 512/1023 127.6, 4/1023 1.0, 1020/1023 254.3.
  const Case cases[] = {{16, 5, 132},  {32, 6, 130},      {1, 5, 8},        {31, 5, 255},     {0, 5, 0},
                        {63, 6, 255},  {0x200, 10, 128},  {4, 10, 1},       {0x3FC, 10, 254}, {0x3FF, 10, 255},
                        {200, 8, 200}, {0xFFFF, 16, 255}, {0x8080, 16, 128}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaleChannel(c.value, c.bits), c.scaled) << c.value << " of " << c.bits << " bits";
}

TEST(ScreenColours, NarrowChannelsHoldThePalettesTopBitsAndWideOnesItsValues) {
  struct Case {
    std::array<int, 3> bits;
    Rgb colour, shown;
  };
  const Case cases[] = {
      {{8, 8, 8}, {252, 130, 3}, {252, 130, 3}},
      {{10, 10, 10}, {252, 130, 3}, {252, 130, 3}},
      // 252 >> 3 is 31 of 31; 130 >> 2 is 32 of 63; 3 >> 3 is 0.
      {{5, 6, 5}, {252, 130, 3}, {255, 130, 0}},
      // 5 bits: 168 >> 3 is 21 of 31, 173; 84 >> 3 is 10, 82.
      {{5, 5, 5}, {168, 84, 8}, {173, 82, 8}},
  };
  for (const Case& c : cases) {
    const Rgb got = AsShown(c.colour, c.bits);
    EXPECT_EQ(got, c.shown) << c.bits[0] << "-" << c.bits[1] << "-" << c.bits[2] << ": " << int(got.r) << ","
                            << int(got.g) << "," << int(got.b);
  }
}

// --- Real screenshots of pictures painted through Xlib. ---

struct Cover {
  Rect area;
  bool direct = false;  // a DirectColor window, read through its own colormap
};

struct ScreenCase {
  const char* name;
  std::string screen;   // Xvfb's -screen geometry and depth
  std::string pattern;  // see pattern.h
  std::vector<Cover> covers;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class PaintedScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PaintedScreens, ShowThePaintedPattern) {
  const ScreenCase& c = GetParam();
  Xvfb x(c.screen);
  std::vector<std::unique_ptr<Process>> helpers;
  std::vector<ScreenCheck> checks;
  for (const Cover& cover : c.covers) {
    std::vector<std::string> argv = {NAGYITO_XHELPER,
                                     "cover",
                                     std::to_string(cover.area.x1),
                                     std::to_string(cover.area.y1),
                                     std::to_string(cover.area.x2 - cover.area.x1 + 1),
                                     std::to_string(cover.area.y2 - cover.area.y1 + 1),
                                     c.pattern};
    if (cover.direct) argv.push_back("direct");
    helpers.push_back(std::make_unique<Process>(ProcessOptions{argv, {x.EnvDisplay()}}));
    checks.push_back(ShowsPattern(c.pattern, cover.area));
  }
  const ScreenWait wait = AwaitScreen(x.Display(), AllOf(checks));
  EXPECT_TRUE(wait.ok) << wait.why << "\n" << helpers.front()->Report();
  const auto at = c.screen.find('x');
  EXPECT_EQ(wait.last.width, std::stoi(c.screen.substr(0, at)));
  EXPECT_EQ(wait.last.height, std::stoi(c.screen.substr(at + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Screen, PaintedScreens,
    ::testing::Values(
        ScreenCase{"Depth24WholeScreen", "640x480x24", "full", {{{0, 0, 639, 479}}}},
        ScreenCase{"Depth24Offset", "640x480x24", "full", {{{17, 9, 300, 470}}}},
        // Two visuals on screen: each half through its own window's colormap.
        ScreenCase{"Depth24TwoVisuals", "640x480x24", "full", {{{0, 0, 319, 479}, false}, {{320, 0, 639, 479}, true}}},
        // An odd width pads 16-bit lines, so the stride is not the width.
        ScreenCase{"Depth16OddWidth", "333x211x16", "primaries", {{{0, 0, 332, 210}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Cleanup. ---

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, command, state;
  return !(stat >> pidField >> command >> state) || state == "Z";  // an unreaped orphan is gone too
}

TEST(Harness, EndsAProcessAndWhatItStartedWhenDestroyed) {
  pid_t parent = 0, child = 0;
  {
    Process p({{"sh", "-c", "sleep 300 & echo $!; exec sleep 301"}});
    EXPECT_FALSE(p.Wait(std::chrono::milliseconds(200)));
    const auto deadline = Clock::now() + kPatience;
    while (p.Stdout().find('\n') == std::string::npos && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    parent = p.Pid();
    child = std::stoi(p.Stdout());
    ASSERT_FALSE(Gone(parent));
    ASSERT_FALSE(Gone(child));
  }
  EXPECT_TRUE(Gone(parent));
  const auto deadline = Clock::now() + kPatience;
  while (!Gone(child) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Gone(child));
}

TEST(Harness, ReportsHowAProcessEnded) {
  struct Case {
    const char* script;
    ExitStatus status;
  };
  for (const Case& c : {Case{"exit 0", {true, 0}}, Case{"exit 3", {true, 3}}, Case{"kill -9 $$", {false, SIGKILL}}}) {
    const RunResult r = RunToEnd({{"sh", "-c", c.script}});
    ASSERT_TRUE(r.status) << c.script;
    EXPECT_EQ(*r.status, c.status) << c.script << ": " << Describe(*r.status);
  }
  const RunResult env = RunToEnd({{"sh", "-c", "echo \"${A-unset} ${HOME-unset}\"; echo err >&2"}, {"A=1", "HOME"}});
  EXPECT_EQ(env.out, "1 unset\n");
  EXPECT_EQ(env.err, "err\n");
}

TEST(Harness, StartsAChildWithTheLimitsAsked) {
  // The hard limits, which only go down: the test's own but for those asked.
  rlimit space{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &space), 0);
  const std::string ownSpace = space.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(space.rlim_max >> 10);
  ProcessOptions noCore{{"sh", "-c", "ulimit -Hc; ulimit -Hv"}};
  noCore.noCore = true;
  ProcessOptions limited{{"sh", "-c", "ulimit -Hc; ulimit -Hv"}};
  limited.addressSpaceLimit = 256ULL << 20;
  for (const auto& [options, expected] : {std::pair{noCore, "0\n" + ownSpace + "\n"}, {limited, "0\n262144\n"}}) {
    const RunResult r = RunToEnd(options);
    ASSERT_EQ(r.status, ExitedWith(0)) << r.err;
    EXPECT_EQ(r.out, expected);
  }
}

TEST(Harness, EndsAChildSoMarkedWithTheThreadThatStartedIt) {
  std::unique_ptr<Process> p;
  std::thread([&p] {
    ProcessOptions options{{"sleep", "300"}};
    options.endWithParent = true;
    p = std::make_unique<Process>(options);
  }).join();
  const auto status = p->Wait(kPatience);
  ASSERT_TRUE(status) << p->Report();
  EXPECT_EQ(*status, (ExitStatus{false, SIGTERM})) << Describe(*status);
}

TEST(Harness, SaysWhenACommandCannotStart) {
  EXPECT_THROW(Process({{"nagyito-no-such-command"}}), std::runtime_error);
  EXPECT_THROW(Process({{"/dev/null"}}), std::runtime_error);
}

}  // namespace
}  // namespace wintest
