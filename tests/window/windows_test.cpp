// The Windows build under Wine on a private X server: its client area against the
// in-memory reference of that size, and the keys and the close that end it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "program.h"
#include "support/magnified.h"
#include "support/screen_sizes.h"

#ifndef NAGYITO_WINE
#error "NAGYITO_WINE must name the script that runs a Windows program under Wine"
#endif
#ifndef NAGYITO_WINEPREFIX
#error "NAGYITO_WINEPREFIX must name the Wine prefix the scripts use"
#endif
#ifndef NAGYITO_WINHELPER
#error "NAGYITO_WINHELPER must name the Windows helper program"
#endif

namespace wintest {
namespace {

struct ClientArea {
  int x = 0, y = 0, width = 0, height = 0;
  std::string state;  // "maximized" or "normal"
  std::string title;
};

class WindowsProgram : public ProgramTest {
 protected:
  void SetUp() override {
    // One Wine session at a time (the tests hold a lock): a server left from the last
    // test would still know that test's screen.
    RunToEnd({{"env", "WINEPREFIX=" NAGYITO_WINEPREFIX, "wineserver", "-k"}});
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    std::istringstream described(RunOn(*x_, {NAGYITO_WINE, NAGYITO_WINHELPER, "describe"}));
    described >> client_.x >> client_.y >> client_.width >> client_.height >> client_.state >> std::ws;
    std::getline(described, client_.title);
    if (!client_.title.empty() && client_.title.back() == '\r') client_.title.pop_back();
    ASSERT_GT(client_.width, 0);
    ASSERT_GT(client_.height, 0);
  }

  // Polls the screen until the client area shows demonstration `index` as rendered in
  // memory for the client area's size, or at `scale` for that size divided by it,
  // magnified.
  void AwaitClientShows(int index, int scale = 1) {
    const platform::Surface magnified =
        scale == 1 ? platform::Surface()
                   : Magnified(ReferenceFrames(client_.width / scale, client_.height / scale).at(index), scale,
                               client_.width, client_.height);
    const platform::Surface& frame = scale == 1 ? ReferenceFrames(client_.width, client_.height).at(index) : magnified;
    const ClientArea at = client_;
    const ScreenWait wait = AwaitScreen(x_->Display(), [&frame, at](const Image& shot) -> std::string {
      if (at.x < 0 || at.y < 0 || at.x + at.width > shot.width || at.y + at.height > shot.height)
        return "the client area lies off the screen";
      const platform::Palette& palette = platform::DefaultPalette();
      long differing = 0;
      std::string first;
      for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x)
          if (shot.At(at.x + x, at.y + y) != palette[frame.At(x, y)] && ++differing == 1)
            first = " first at (" + std::to_string(x) + "," + std::to_string(y) + ") of the client area";
      return differing == 0 ? "" : std::to_string(differing) + " pixels differ;" + first;
    });
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
  }

  ClientArea client_;
};

class WindowsScreen : public WindowsProgram, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::pair<int, int> ScreenSize() const override { return GetParam(); }
};

TEST_P(WindowsScreen, ShowsTheReferenceInEachDemonstrationAndFourKeysEndIt) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitClientShows(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
}

TEST_P(WindowsScreen, IsMaximizedAcrossTheScreenUnderItsTitle) {
  const auto [width, height] = GetParam();
  EXPECT_EQ(client_.state, "maximized");
  EXPECT_EQ(client_.title, "Nagyító program");
  EXPECT_EQ(client_.x, 0);
  EXPECT_EQ(client_.width, width);
  // Wine may keep a strip of the screen from the work area, never more than a bar's.
  EXPECT_LE(client_.height, height);
  EXPECT_GT(client_.height, height - 64);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsScreen, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& info) { return SizeName(info.param); });

struct KeysCase {
  const char* name;
  std::vector<std::pair<const char*, int>> steps;  // keys, then the demonstration shown (-1: it ended)
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class WindowsKeys : public WindowsProgram, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(WindowsKeys, StepThroughTheDemonstrations) {
  ASSERT_NO_FATAL_FAILURE(AwaitClientShows(0));
  for (const auto& [keys, then] : GetParam().steps) {
    SCOPED_TRACE(std::string("after ") + keys);
    program_->Press(keys);
    if (then < 0) {
      ExpectExitZero();
      return;
    }
    ASSERT_NO_FATAL_FAILURE(AwaitClientShows(then));
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsKeys,
    ::testing::Values(KeysCase{"F1CountsTwice", {{"F1", 2}, {"x", 3}, {"y", -1}}},
                      KeysCase{"CursorAndControlKeys", {{"Up", 2}, {"ctrl+b", 3}, {"Return", -1}}},
                      KeysCase{"ModifiersAloneCountForNothing", {{"Shift_L", 0}, {"x", 1}, {"F10 Escape", -1}}},
                      // Alt+X is 0 and its scan code, once: neither lost nor typed again as x.
                      KeysCase{"AltWithALetterGivesItsTwoCodesOnce", {{"alt+x", 2}, {"x", 3}, {"y", -1}}},
                      // Alt pressed alone counts for nothing, nor takes the key after it.
                      KeysCase{"AltAloneLeavesTheNextKeyAlone", {{"Alt_L", 0}, {"x", 1}, {"Alt_L x", 2}, {"y z", -1}}},
                      // Ctrl+Space is 0, 3; the blank it also types does not count.
                      KeysCase{"CtrlWithPunctuationCountsItsCodesOnly",
                               {{"ctrl+bracketleft", 1}, {"ctrl+space", 3}, {"x", -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsProgram, ClosingTheWindowEndsItWithStatusZero) {
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitClientShows(1));
  program_->RequestClose();
  ExpectExitZero();
}

TEST_F(WindowsProgram, AltF4ClosesTheWindowAndEndsItWithStatusZero) {
  // Alt+F4 is the system's: were it only F4's two codes, the last demonstration would wait on.
  program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitClientShows(1));
  program_->Press("alt+F4");
  ExpectExitZero();
}

// A desktop of 192 dots an inch (the user's LogPixels) in a copy of the prefix of this
// test's own, so that no other test sees it.
class WindowsAt192Dpi : public WindowsProgram {
 protected:
  std::pair<int, int> ScreenSize() const override { return {1280, 960}; }
  void SetUp() override {
    prefix_ = std::string(NAGYITO_WINEPREFIX) + "-192dpi";
    std::filesystem::remove_all(prefix_);
    const RunResult copied = RunToEnd({{"cp", "-a", NAGYITO_WINEPREFIX, prefix_}}, 4 * kPatience);
    ASSERT_EQ(copied.status, ExitedWith(0)) << copied.err;
    setenv("NAGYITO_TEST_WINEPREFIX", prefix_.c_str(), 1);  // for wine-run, in every child
    const RunResult set = RunToEnd({{NAGYITO_WINE, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                                     "/t", "REG_DWORD", "/d", "192", "/f"},
                                    {"DISPLAY"}},
                                   4 * kPatience);
    ASSERT_EQ(set.status, ExitedWith(0)) << set.out << set.err;
    // Until its server ends the setting may not be written, and the server knows no display.
    RunToEnd({{"wineserver", "-w"}, {"WINEPREFIX=" + prefix_}}, 4 * kPatience);
    WindowsProgram::SetUp();
  }
  void TearDown() override {
    program_.reset();
    RunToEnd({{"wineserver", "-k"}, {"WINEPREFIX=" + prefix_}});
    unsetenv("NAGYITO_TEST_WINEPREFIX");
    std::filesystem::remove_all(prefix_);
  }

  std::string prefix_;
};

TEST_F(WindowsAt192Dpi, ShowsEachSurfacePixelAsTwoByTwo) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitClientShows(demonstration, 2));
    program_->Press("x");
  }
  ExpectExitZero();
}

TEST(WindowsWithoutDisplay, SaysSoOnceAndExitsOne) {
  // No console and output to a file: the line comes in the ANSI code page, 1252 here.
  const RunResult r = RunToEnd({{NAGYITO_PROGRAM}, {"DISPLAY", "WAYLAND_DISPLAY"}});
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(1)) << Describe(*r.status) << "; stderr:\n" << r.err;
  EXPECT_EQ(r.out, " Legyen az akt\xE1lis alk\xF6nyvt\xE1rban a megfelel\xF4 BGI \xE1llom\xE1ny!\r\n");
}

}  // namespace
}  // namespace wintest
