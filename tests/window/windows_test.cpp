// The Windows build under Wine on a private X server: its client area against the
// in-memory reference of that size, and the keys and the close that end it; its
// resources, its zip, and its installer.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "program.h"
#include "support/magnified.h"
#include "support/screen_sizes.h"
#include "terminal_program.h"

#ifndef NAGYITO_WINE
#error "NAGYITO_WINE must name the script that runs a Windows program under Wine"
#endif
#ifndef NAGYITO_WINEPREFIX
#error "NAGYITO_WINEPREFIX must name the Wine prefix the scripts use"
#endif
#ifndef NAGYITO_WINHELPER
#error "NAGYITO_WINHELPER must name the Windows helper program"
#endif
#if !defined(NAGYITO_EXE) || !defined(NAGYITO_ZIP) || !defined(NAGYITO_INSTALLER) || !defined(NAGYITO_VERSION) || \
    !defined(NAGYITO_WINDOWS_README)
#error "NAGYITO_EXE, _ZIP, _INSTALLER (empty: none), _VERSION and _WINDOWS_README must name the Windows build's files"
#endif

namespace wintest {
namespace {

struct ClientArea {
  int x = 0, y = 0, width = 0, height = 0;
  std::string state;  // "maximized" or "normal"
  std::string title;
};

// The program's client area as the helper describes it.
ClientArea Described(Xvfb& x) {
  ClientArea client;
  std::istringstream described(RunOn(x, {NAGYITO_WINE, NAGYITO_WINHELPER, "describe"}));
  described >> client.x >> client.y >> client.width >> client.height >> client.state >> std::ws;
  std::getline(described, client.title);
  if (!client.title.empty() && client.title.back() == '\r') client.title.pop_back();
  return client;
}

// Polls the screen until the client area `at` shows demonstration `index` as rendered
// in memory for its size, or at `scale` for that size divided by it, magnified.
ScreenWait AwaitClient(const std::string& display, const ClientArea& at, int index, int scale = 1) {
  const platform::Surface magnified =
      scale == 1
          ? platform::Surface()
          : Magnified(ReferenceFrames(at.width / scale, at.height / scale).at(index), scale, at.width, at.height);
  const platform::Surface& frame = scale == 1 ? ReferenceFrames(at.width, at.height).at(index) : magnified;
  return AwaitScreen(display, [&frame, at](const Image& shot) -> std::string {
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
}

// One Wine session at a time (the tests hold a lock): a server left from the last test
// would still know that test's screen.
void EndWineServer() { RunToEnd({{"env", "WINEPREFIX=" NAGYITO_WINEPREFIX, "wineserver", "-k"}}); }

class WindowsProgram : public ProgramTest {
 protected:
  void SetUp() override {
    EndWineServer();
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    client_ = Described(*x_);
    ASSERT_GT(client_.width, 0);
    ASSERT_GT(client_.height, 0);
  }

  void AwaitClientShows(int index, int scale = 1) {
    const ScreenWait wait = AwaitClient(x_->Display(), client_, index, scale);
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
    ::testing::Values(
        KeysCase{"F1CountsTwice", {{"F1", 2}, {"x", 3}, {"y", -1}}},
        KeysCase{"CursorAndControlKeys", {{"Up", 2}, {"ctrl+b", 3}, {"Return", -1}}},
        KeysCase{"ModifiersAloneCountForNothing", {{"Shift_L", 0}, {"x", 1}, {"F10 Escape", -1}}},
        // Alt+X is 0 and its scan code, once: neither lost nor typed again as x.
        KeysCase{"AltWithALetterGivesItsTwoCodesOnce", {{"alt+x", 2}, {"x", 3}, {"y", -1}}},
        // Alt pressed alone counts for nothing, nor takes the key after it.
        KeysCase{"AltAloneLeavesTheNextKeyAlone", {{"Alt_L", 0}, {"x", 1}, {"Alt_L x", 2}, {"y z", -1}}},
        // Ctrl+Space is 0, 3; the blank it also types does not count.
        KeysCase{"CtrlWithPunctuationCountsItsCodesOnly", {{"ctrl+bracketleft", 1}, {"ctrl+space", 3}, {"x", -1}}},
        // Alt+1 is 0, 120: neither lost to the menu nor typed as 1.
        KeysCase{"AltWithADigitGivesItsTwoCodesOnce", {{"alt+1", 2}, {"alt+minus", -1}}},
        KeysCase{"AltEnterAndShiftTabCountTwice", {{"alt+Return", 2}, {"shift+Tab", -1}}},
        KeysCase{"ShiftCtrlAndAltWithFunctionKeysCountTwice", {{"shift+F1", 2}, {"ctrl+F12 ctrl+Left", -1}}},
        // Ctrl+1 has no code, and the 1 it might type does not count either.
        KeysCase{"CtrlWithADigitCountsForNothing", {{"ctrl+1 x", 1}, {"ctrl+1 ctrl+shift+5 alt+F2", 3}, {"y", -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal, which Wine makes the program's console: a character beyond 16 bits
// comes as two key events, a surrogate each.
TEST(WindowsConsole, ACharacterBeyond16BitsTypedThereCountsOnce) {
  EndWineServer();
  Xvfb x;
  TerminalProgram program(x);
  const ClientArea client = Described(x);
  const auto await = [&](int index) {
    const ScreenWait wait = AwaitClient(x.Display(), client, index);
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program.Report();
  };
  ASSERT_NO_FATAL_FAILURE(await(0));
  const std::string emoji = "\xF0\x9F\x98\x80";
  // Counted twice, two of them would end the program.
  program.Type(emoji + emoji);
  ASSERT_NO_FATAL_FAILURE(await(2));
  program.Type(emoji);
  ASSERT_NO_FATAL_FAILURE(await(3));
  program.Type(emoji);
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
}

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

// A copy of the prefix of the test's own, so that what it changes there no other test
// sees: PreparePrefix changes it before the program starts, and Wine() runs a Windows
// command in it.
class WindowsInOwnPrefix : public WindowsProgram {
 protected:
  void SetUp() override {
    prefix_ = std::string(NAGYITO_WINEPREFIX) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    std::filesystem::remove_all(prefix_);
    const RunResult copied = RunToEnd({{"cp", "-a", NAGYITO_WINEPREFIX, prefix_}}, 4 * kPatience);
    ASSERT_EQ(copied.status, ExitedWith(0)) << copied.err;
    setenv("NAGYITO_TEST_WINEPREFIX", prefix_.c_str(), 1);  // for wine-run, in every child
    ASSERT_NO_FATAL_FAILURE(PreparePrefix());
    WindowsProgram::SetUp();
  }
  void TearDown() override {
    program_.reset();
    if (prefix_.empty()) return;  // skipped before it was made
    RunToEnd({{"wineserver", "-k"}, {"WINEPREFIX=" + prefix_}});
    unsetenv("NAGYITO_TEST_WINEPREFIX");
    std::filesystem::remove_all(prefix_);
  }
  virtual void PreparePrefix() = 0;

  // Runs `argv` under Wine in the copy with no display. No menu entries of the user's
  // own are made for the Start menu's.
  RunResult Wine(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), NAGYITO_WINE);
    return RunToEnd({std::move(argv), {"DISPLAY", "WINEDLLOVERRIDES=winemenubuilder.exe=d"}}, 4 * kPatience);
  }
  // Waits until every Windows process in the copy has ended: until then what they
  // changed may not be written, and a server started by Wine() knows no display.
  void AwaitServerEnd() const { RunToEnd({{"wineserver", "-w"}, {"WINEPREFIX=" + prefix_}}, 4 * kPatience); }

  std::string prefix_;
};

// A desktop of 192 dots an inch (the user's LogPixels).
class WindowsAt192Dpi : public WindowsInOwnPrefix {
 protected:
  std::pair<int, int> ScreenSize() const override { return {1280, 960}; }
  void PreparePrefix() override {
    const RunResult set =
        Wine({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f"});
    ASSERT_EQ(set.status, ExitedWith(0)) << set.out << set.err;
    AwaitServerEnd();
  }
};

TEST_F(WindowsAt192Dpi, ShowsEachSurfacePixelAsTwoByTwo) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitClientShows(demonstration, 2));
    program_->Press("x");
  }
  ExpectExitZero();
}

// Under a window manager, which draws the title itself and gives Wine the client area.
class WindowsAt192DpiUnderAWindowManager : public WindowsAt192Dpi {
 protected:
  void PrepareServer() override { wm_ = std::make_unique<WindowManager>(*x_); }
  std::unique_ptr<WindowManager> wm_;
};

TEST_F(WindowsAt192DpiUnderAWindowManager, TheSurfaceFillsTheWindowTheManagerGave) {
  std::istringstream shown(RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()}));
  shown >> client_.x >> client_.y >> client_.width >> client_.height;
  ASSERT_NO_FATAL_FAILURE(AwaitClientShows(0, 2));
  program_->Press("x x x x");
  ExpectExitZero();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `text` in UTF-16LE, as Windows writes its files and shortcuts; `text` is ASCII or
// Latin-1 written in UTF-8.
std::string Utf16(const std::string& text) {
  std::string wide;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned c = static_cast<unsigned char>(text[i]);
    if (c >= 0xC0 && i + 1 < text.size()) c = (c & 0x1F) << 6 | (static_cast<unsigned char>(text[++i]) & 0x3F);
    wide += static_cast<char>(c & 0xFF);
    wide += static_cast<char>(c >> 8);
  }
  return wide;
}

// A Windows path of Wine's drive Z:, the whole Unix file system.
std::string OnDriveZ(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

// The installer run silently in a prefix of the test's own, as an administrator does:
// what it installs, the installed program's run, and the uninstaller leaving nothing.
class WindowsInstalled : public WindowsInOwnPrefix {
 protected:
  static constexpr const char* kUninstallKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\nagyito";
  static constexpr const char* kInstalledProgram = "C:\\Program Files\\nagyito\\nagyito.exe";

  void SetUp() override {
    if (std::string(NAGYITO_INSTALLER).empty()) GTEST_SKIP() << "no installer was made: no makensis (Debian: nsis)";
    WindowsInOwnPrefix::SetUp();
  }
  void PreparePrefix() override {
    const RunResult installed = Wine({NAGYITO_INSTALLER, "/S"});
    ASSERT_EQ(installed.status, ExitedWith(0)) << installed.out << installed.err;
    AwaitServerEnd();
  }
  std::string ProgramPath() const override { return NAGYITO_WINE; }
  std::vector<std::string> ProgramArgs() const override { return {kInstalledProgram}; }

  std::filesystem::path Drive() const { return std::filesystem::path(prefix_) / "drive_c"; }
  std::filesystem::path Folder() const { return Drive() / "Program Files" / "nagyito"; }
  std::filesystem::path Shortcut() const {
    return Drive() / "ProgramData/Microsoft/Windows/Start Menu/Programs/Nagyító program.lnk";
  }
  // Runs the uninstaller silently. Started plainly it hands the work to a copy of
  // itself in the temporary folder and returns at once; in place (_?=) it is the one
  // that works, and its status is the work's.
  RunResult Uninstall(bool inPlace) const {
    std::vector<std::string> argv = {"C:\\Program Files\\nagyito\\Uninstall.exe", "/S"};
    // The folder ends the command line unquoted, as the uninstaller reads it: two
    // arguments, which Wine joins with the blank.
    if (inPlace) argv.insert(argv.end(), {"_?=C:\\Program", "Files\\nagyito"});
    return Wine(argv);
  }
  void ExpectInstalled() const {
    for (const char* file : {"nagyito.exe", "README.txt", "Uninstall.exe"})
      EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / file)) << file << " is not installed";
    EXPECT_NE(ReadFile(Shortcut()).find(Utf16(kInstalledProgram)), std::string::npos)
        << "no Start menu entry for the installed program at " << Shortcut();
  }
  void ExpectUninstalled() const {
    EXPECT_FALSE(std::filesystem::exists(Folder())) << "left behind";
    EXPECT_FALSE(std::filesystem::exists(Shortcut())) << "left behind";
    EXPECT_EQ(UninstallKey(), "") << "the uninstall key is left behind";
  }
  // The uninstall key as `reg export` writes it, in UTF-16LE; empty when there is none.
  std::string UninstallKey() const {
    const std::filesystem::path exported = std::filesystem::path(prefix_) / "uninstall.reg";
    std::filesystem::remove(exported);
    Wine({"reg", "export", kUninstallKey, OnDriveZ(exported.string()), "/y"});
    return ReadFile(exported);
  }
};

TEST_F(WindowsInstalled, RunsFromProgramFilesWithAStartMenuEntryAndUninstallsWithoutATrace) {
  ExpectInstalled();
  const std::string key = UninstallKey();
  for (const std::string value : {"\"DisplayName\"=\"Nagyító program\"", "\"DisplayVersion\"=\"" NAGYITO_VERSION "\"",
                                  "\"DisplayIcon\"=\"C:\\\\Program Files\\\\nagyito\\\\nagyito.exe\"",
                                  "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\nagyito\\\\Uninstall.exe\\\"\""})
    EXPECT_NE(key.find(Utf16(value)), std::string::npos) << "the uninstall key has no " << value;

  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitClientShows(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();

  const RunResult removed = Uninstall(false);
  ASSERT_EQ(removed.status, ExitedWith(0)) << removed.out << removed.err;
  AwaitServerEnd();
  ExpectUninstalled();
}

TEST_F(WindowsInstalled, WhileItRunsTheUninstallerRemovesNothingAndFails) {
  ASSERT_NO_FATAL_FAILURE(AwaitClientShows(0));
  const RunResult refused = Uninstall(true);
  EXPECT_EQ(refused.status, ExitedWith(2)) << refused.out << refused.err;
  ExpectInstalled();
  EXPECT_NE(UninstallKey(), "") << "the uninstall key is gone";

  program_->Press("x x x x");
  ExpectExitZero();
  const RunResult removed = Uninstall(false);
  ASSERT_EQ(removed.status, ExitedWith(0)) << removed.out << removed.err;
  AwaitServerEnd();
  ExpectUninstalled();
}

// The exe's resources as Windows reads them: the icon drawn from the PNG inside it
// (the river map's 200 x 200 opaque pixels), the version and its strings.
TEST(WindowsResources, TheExeCarriesItsIconAndVersion) {
  const RunResult r =
      RunToEnd({{NAGYITO_WINE, NAGYITO_WINHELPER, "resources", OnDriveZ(NAGYITO_EXE)}, {"DISPLAY"}}, 4 * kPatience);
  ASSERT_EQ(r.status, ExitedWith(0)) << r.out << r.err;
  std::string out = r.out;
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_EQ(out,
            "icon 256 x 256, 40000 pixels not transparent\n"
            "version " NAGYITO_VERSION
            ".0, an application\n"
            "translation 0409 04b0\n"
            "CompanyName: The nagyito developers\n"
            "FileDescription: Nagyító program\n"
            "FileVersion: " NAGYITO_VERSION
            "\n"
            "InternalName: nagyito\n"
            "OriginalFilename: nagyito.exe\n"
            "ProductName: Nagyító program\n"
            "ProductVersion: " NAGYITO_VERSION "\n");
}

// The zip: one folder holding the program, which runs, and the read-me as committed,
// in CRLF lines for Notepad.
TEST(WindowsZip, HoldsTheProgramAndItsReadMe) {
  const std::string top = "nagyito-" NAGYITO_VERSION "-win64";
  const RunResult listed = RunToEnd({{"cmake", "-E", "tar", "tf", NAGYITO_ZIP}});
  ASSERT_EQ(listed.status, ExitedWith(0)) << listed.err;
  EXPECT_EQ(listed.out, top + "/README.txt\n" + top + "/nagyito.exe\n");

  const std::filesystem::path into =
      std::filesystem::temp_directory_path() / ("nagyito-zip-" + std::to_string(getpid()));
  std::filesystem::remove_all(into);
  std::filesystem::create_directories(into);
  const RunResult unpacked =
      RunToEnd({{"sh", "-c", "cd \"$0\" && cmake -E tar xf \"$1\"", into.string(), NAGYITO_ZIP}});
  ASSERT_EQ(unpacked.status, ExitedWith(0)) << unpacked.err;
  const std::string readme = ReadFile(into / top / "README.txt");
  EXPECT_EQ(readme, ReadFile(NAGYITO_WINDOWS_README));
  std::size_t lines = 0, crlf = 0;
  for (std::size_t at = readme.find('\n'); at != std::string::npos; at = readme.find('\n', at + 1)) {
    ++lines;
    crlf += at > 0 && readme[at - 1] == '\r';
  }
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(crlf, lines) << "every line of the read-me ends in CR LF";

  const RunResult version =
      RunToEnd({{NAGYITO_WINE, (into / top / "nagyito.exe").string(), "--version"}, {"DISPLAY"}}, 4 * kPatience);
  std::filesystem::remove_all(into);
  ASSERT_EQ(version.status, ExitedWith(0)) << version.err;
  EXPECT_EQ(version.out.substr(0, version.out.find_first_of("\r\n")), "nagyito " NAGYITO_VERSION);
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
