// Tests of the test harness itself: the XWD reader against pictures of known pixels,
// and the cleanup of started processes. The window tests stand on both.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "process.h"
#include "screen_check.h"
#include "xvfb.h"
#include "xwd.h"

#ifndef NAGYITO_XHELPER
#error "NAGYITO_XHELPER must name the helper program"
#endif

namespace wintest {
namespace {

// --- Synthetic files: the layouts a server on this machine never produces. ---

struct Layout {
  std::uint32_t bitsPerPixel = 32;
  std::uint32_t byteOrder = 0;  // 0 LSBFirst, 1 MSBFirst
  std::uint32_t red = 0xFF0000, green = 0xFF00, blue = 0xFF;
  std::uint32_t padding = 0;  // bytes after each line
  std::uint32_t visualClass = 4;  // 4 TrueColor; 5 DirectColor, given a colormap that reverses channels;
                                  // 3 PseudoColor (8 bits), given a colormap of (i, 255 - i, i / 2)
};

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

struct XwdFile {
  std::uint32_t fields[25]{};
  std::string name = "synthetic";
  std::string colors;
  std::string pixels;

  std::string Bytes() const {
    std::string out;
    for (std::uint32_t f : fields) Put32(out, f);
    return out + name + '\0' + colors + pixels;
  }
};

// A `width` x rows file holding `values` (raw pixel values) in `layout`.
XwdFile Make(const Layout& layout, int width, const std::vector<std::uint32_t>& values) {
  const std::uint32_t bytes = layout.bitsPerPixel / 8;
  const std::uint32_t stride = width * bytes + layout.padding;
  const auto height = static_cast<std::uint32_t>(values.size() / width);
  XwdFile file;
  const std::uint32_t fields[] = {0, 7, 2, 24, static_cast<std::uint32_t>(width), height, 0, layout.byteOrder,
                                  32, layout.byteOrder, 32, layout.bitsPerPixel, stride, 4, layout.red,
                                  layout.green, layout.blue, 8, 2, 2, static_cast<std::uint32_t>(width), height,
                                  0, 0, 0};
  std::copy(std::begin(fields), std::end(fields), file.fields);
  file.fields[0] = static_cast<std::uint32_t>(100 + file.name.size() + 1);
  file.fields[13] = layout.visualClass;
  if (layout.visualClass == 3) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      Put32(file.colors, i);
      Put32(file.colors, (i * 257) << 16 | (255 - i) * 257);
      Put32(file.colors, (i / 2 * 257) << 16 | 0x0700);
    }
    file.fields[3] = 8;
    file.fields[18] = file.fields[19] = 256;
  } else if (layout.visualClass == 5) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      Put32(file.colors, i * 0x010101);
      const std::uint32_t reversed = (255 - i) * 257;
      Put32(file.colors, reversed << 16 | reversed);
      Put32(file.colors, reversed << 16 | 0x0700);
    }
    file.fields[18] = file.fields[19] = 256;
  } else {
    file.colors = std::string(2 * 12, '\x55');  // two colormap entries to skip
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::uint32_t b = 0; b < bytes; ++b) {
      const std::uint32_t shift = 8 * (layout.byteOrder == 1 ? bytes - 1 - b : b);
      file.pixels += static_cast<char>(values[i] >> shift);
    }
    if ((i + 1) % width == 0) file.pixels += std::string(layout.padding, '\xEE');
  }
  return file;
}

struct LayoutCase {
  const char* name;
  Layout layout;
  std::vector<std::uint32_t> values;  // 3 x 2 pixels
  std::vector<Rgb> expected;
  std::array<int, 3> channelBits{8, 8, 8};
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class XwdLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(XwdLayouts, DecodesEveryPixel) {
  const LayoutCase& c = GetParam();
  const Image image = ParseXwd(Make(c.layout, 3, c.values).Bytes());
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  for (int i = 0; i < 6; ++i) {
    const Rgb got = image.pixels[i];
    EXPECT_EQ(got, c.expected[i]) << "pixel " << i << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
  EXPECT_EQ(image.channelBits, c.channelBits);
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Xwd, XwdLayouts,
    ::testing::Values(
        LayoutCase{"Rgb32LsbFirst", {32, 0, 0xFF0000, 0xFF00, 0xFF, 4},
                   {0xFF0000, 0xFF00, 0xFF, 0x123456, 0, 0xFFFFFF},
                   {kRed, kGreen, kBlue, {0x12, 0x34, 0x56}, kBlack, kWhite}},
        LayoutCase{"Bgr32MsbFirst", {32, 1, 0xFF, 0xFF00, 0xFF0000, 0},
                   {0xFF, 0xFF00, 0xFF0000, 0x563412, 0xFF000000, 0xFFFFFF},
                   {kRed, kGreen, kBlue, {0x12, 0x34, 0x56}, kBlack, kWhite}},
        LayoutCase{"Rgb24MsbFirstPadded", {24, 1, 0xFF0000, 0xFF00, 0xFF, 2},
                   {0xFF0000, 0xFF00, 0xFF, 0x123456, 0, 0xFFFFFF},
                   {kRed, kGreen, kBlue, {0x12, 0x34, 0x56}, kBlack, kWhite}},
        // 5-6-5 channels scale to the nearest 8-bit value: 16/31 and 32/63 of 255.
        LayoutCase{"Rgb565LsbFirst", {16, 0, 0xF800, 0x07E0, 0x001F, 2},
                   {0xF800, 0x07E0, 0x001F, (16u << 11) | (32u << 5) | 1u, 0, 0xFFFF},
                   {kRed, kGreen, kBlue, {132, 130, 8}, kBlack, kWhite}, {5, 6, 5}},
        // 10-bit channels scale down to the nearest: 0x200 is 512/1023 of 255.
        LayoutCase{"Rgb30LsbFirst", {32, 0, 0x3FF00000, 0xFFC00, 0x3FF, 0},
                   {0x3FF00000, 0xFFC00, 0x3FF, 0x200u << 20 | 0x004u << 10 | 0x3FCu, 0, 0x3FFFFFFF},
                   {kRed, kGreen, kBlue, {128, 1, 254}, kBlack, kWhite}, {10, 10, 10}},
        LayoutCase{"PseudoColorThroughTheColormap", {8, 0, 0, 0, 0, 1, 3},
                   {0, 1, 255, 128, 7, 200},
                   {{0, 255, 0}, {1, 254, 0}, {255, 0, 127}, {128, 127, 64}, {7, 248, 3}, {200, 55, 100}}},
        LayoutCase{"DirectColorThroughTheColormap", {32, 0, 0xFF0000, 0xFF00, 0xFF, 0, 5},
                   {0xFF0000, 0xFF00, 0xFF, 0x123456, 0, 0xFFFFFF},
                   {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0xED, 0xCB, 0xA9}, kWhite, kBlack}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XwdFiles, RejectWhatTheyCannotHold) {
  struct Case {
    const char* what;
    std::function<void(XwdFile&)> spoil;
  };
  const Case cases[] = {
      {"version 6", [](XwdFile& f) { f.fields[1] = 6; }},
      {"an XY pixmap", [](XwdFile& f) { f.fields[2] = 1; }},
      {"visual class 6", [](XwdFile& f) { f.fields[13] = 6; }},
      {"a PseudoColor colormap entry beyond the depth", [](XwdFile& f) { f.fields[13] = 3, f.fields[3] = 8; }},
      {"a PseudoColor visual of 24 bits", [](XwdFile& f) { f.fields[13] = 3; }},
      {"DirectColor pixels missing from the colormap", [](XwdFile& f) { f.fields[13] = 5; }},
      {"a gap in a mask", [](XwdFile& f) { f.fields[14] = 0xF0F000; }},
      {"an empty mask", [](XwdFile& f) { f.fields[16] = 0; }},
      {"lines shorter than the width", [](XwdFile& f) { f.fields[12] = 11; }},
      {"12 bits per pixel", [](XwdFile& f) { f.fields[11] = 12; }},
      {"one byte missing", [](XwdFile& f) { f.pixels.pop_back(); }},
      {"a colormap past the end", [](XwdFile& f) { f.fields[19] = 1000; }},
      {"a header past the end", [](XwdFile& f) { f.fields[0] = 100000; }},
  };
  const Layout layout;
  for (const Case& c : cases) {
    XwdFile file = Make(layout, 3, {1, 2, 3, 4, 5, 6});
    ASSERT_NO_THROW(ParseXwd(file.Bytes())) << "the unspoilt file, before " << c.what;
    c.spoil(file);
    EXPECT_THROW(ParseXwd(file.Bytes()), std::runtime_error) << c.what;
  }
  EXPECT_THROW(ParseXwd(Make(layout, 3, {1, 2, 3, 4, 5, 6}).Bytes().substr(0, 99)), std::runtime_error);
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
  bool direct = false;  // a DirectColor window: xwd then dumps the screen as DirectColor
};

struct ScreenCase {
  const char* name;
  std::string screen;   // Xvfb's -screen geometry and depth
  std::string pattern;  // see pattern.h
  std::vector<Cover> covers;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class XwdScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(XwdScreens, ShowThePaintedPattern) {
  const ScreenCase& c = GetParam();
  Xvfb x(c.screen);
  std::vector<std::unique_ptr<Process>> helpers;
  std::vector<ScreenCheck> checks;
  for (const Cover& cover : c.covers) {
    std::vector<std::string> argv = {NAGYITO_XHELPER, "cover", std::to_string(cover.area.x1),
                                     std::to_string(cover.area.y1), std::to_string(cover.area.x2 - cover.area.x1 + 1),
                                     std::to_string(cover.area.y2 - cover.area.y1 + 1), c.pattern};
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
    Xwd, XwdScreens,
    ::testing::Values(ScreenCase{"Depth24WholeScreen", "640x480x24", "full", {{{0, 0, 639, 479}}}},
                      ScreenCase{"Depth24Offset", "640x480x24", "full", {{{17, 9, 300, 470}}}},
                      // Two visuals on screen: xwd dumps 24-bit packed DirectColor pixels.
                      ScreenCase{"Depth24TwoVisuals", "640x480x24", "full",
                                 {{{0, 0, 319, 479}, false}, {{320, 0, 639, 479}, true}}},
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

}  // namespace
}  // namespace wintest
