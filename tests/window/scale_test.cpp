// The display scale on a real X server: from the option, the environment variable or
// the desktop's Xft.dpi, each surface pixel shown as N x N screen pixels, the
// remainder black; and the command lines that end before any window is opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "program.h"
#include "support/magnified.h"

namespace wintest {
namespace {

struct ScaleCase {
  const char* name;
  std::pair<int, int> screen;
  std::vector<std::string> args;
  std::vector<std::string> env;
  const char* resources;  // loaded into the server with xrdb before the start, or null
  int scale;              // what the program is to show at
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaledProgram : public ProgramTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  std::pair<int, int> ScreenSize() const override { return GetParam().screen; }
  std::vector<std::string> ProgramArgs() const override { return GetParam().args; }
  std::vector<std::string> ProgramEnv() const override { return GetParam().env; }
  void PrepareServer() override {
    if (GetParam().resources == nullptr) return;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("nagyito-resources-" + std::to_string(getpid()) + x_->Display().substr(1));
    std::ofstream(file) << GetParam().resources;
    RunOn(*x_, {"xrdb", "-nocpp", "-merge", file.string()});
    std::filesystem::remove(file);
  }
};

TEST_P(ScaledProgram, ShowsEachDemonstrationMagnifiedThenEnds) {
  const int scale = GetParam().scale;
  const std::vector<platform::Surface>& frames = ReferenceFrames(width_ / scale, height_ / scale);
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    const platform::Surface expected = Magnified(frames[demonstration], scale, width_, height_);
    const ScreenWait wait = AwaitScreen(x_->Display(), ShowsSurface(expected));
    ASSERT_TRUE(wait.ok) << "demonstration " << demonstration + 1 << ": " << wait.why << "\n" << program_->Report();
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Window, ScaledProgram,
    ::testing::Values(
        ScaleCase{"ScaleOption", {1280, 960}, {"--scale", "2"}, {}, nullptr, 2},
        ScaleCase{"XftDpi192", {1280, 960}, {}, {}, "Xft.dpi: 192\n", 2},
        // The surface is 641 x 360, shown as 1923 x 1080: two columns and a row left over.
        ScaleCase{"ScaleThreeLeavesABlackRemainder", {1925, 1081}, {"--scale=3"}, {}, nullptr, 3},
        ScaleCase{"ScaleVariable", {1280, 960}, {}, {"NAGYITO_SCALE=2"}, nullptr, 2},
        ScaleCase{
            "OptionBeatsVariableAndXftDpi", {640, 480}, {"--scale", "1"}, {"NAGYITO_SCALE=3"}, "Xft.dpi: 192\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that end the program before it opens a screen: with no display at all, any try
// to open one would end with status 1 and the console line instead.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  int status;
  std::string out;  // standard output, or with `outBegins` how it begins
  std::string err;  // standard error
  bool outBegins = false;
  const char* redirect = nullptr;  // of standard output, by the shell
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

constexpr char kTry[] = "Try 'nagyito --help' for more information.\n";
constexpr char kFull[] = "nagyito: write error: No space left on device\n";
constexpr char kClosed[] = "nagyito: write error: Bad file descriptor\n";

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, EndsAtOnceWithoutADisplay) {
  const CommandLineCase& c = GetParam();
  std::vector<std::string> argv = {NAGYITO_PROGRAM};
  if (c.redirect != nullptr) argv = {"sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirect, NAGYITO_PROGRAM};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_SCALE"};
  env.insert(env.end(), c.env.begin(), c.env.end());
  const RunResult r = RunToEnd({argv, env});
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(c.status)) << Describe(*r.status) << "; stderr:\n" << r.err;
  EXPECT_EQ(c.outBegins ? r.out.substr(0, c.out.size()) : r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Window, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", {"--help"}, {}, 0, "Usage: nagyito [OPTION]...\n", "", true},
        CommandLineCase{"Version", {"--version"}, {}, 0, "nagyito " NAGYITO_VERSION "\n", ""},
        CommandLineCase{"ScaleNine",
                        {"--scale", "9"},
                        {},
                        2,
                        "",
                        std::string("nagyito: invalid scale '9'; a scale is a whole number from 1 to 8\n") + kTry},
        CommandLineCase{
            "ScaleMissing", {"--scale"}, {}, 2, "", std::string("nagyito: option '--scale' needs a value\n") + kTry},
        // The program's own name, not the path it was started by.
        CommandLineCase{
            "LongOptionWithOneDash", {"-help"}, {}, 2, "", std::string("nagyito: invalid option -- 'h'\n") + kTry},
        CommandLineCase{"HelpToAFullDisk", {"--help"}, {}, 2, "", kFull, false, ">/dev/full"},
        CommandLineCase{"HelpToAClosedOutput", {"--help"}, {}, 2, "", kClosed, false, ">&-"},
        CommandLineCase{"VersionToAFullDisk", {"--version"}, {}, 2, "", kFull, false, ">/dev/full"},
        CommandLineCase{"VersionToAClosedOutput", {"--version"}, {}, 2, "", kClosed, false, ">&-"},
        CommandLineCase{"BadVariable",
                        {},
                        {"NAGYITO_SCALE=0"},
                        2,
                        "",
                        std::string("nagyito: NAGYITO_SCALE is '0'; a scale is a whole number from 1 to 8\n") + kTry}),
    [](const auto& info) { return std::string(info.param.name); });

// With a server to open a window on: a window would wait for four keys, which never
// come, so the program ending by itself means it opened none.
TEST(CommandLineOnAServer, BadScaleEndsAtOnceWithStatusTwo) {
  Xvfb x;
  const RunResult r =
      RunToEnd({{NAGYITO_PROGRAM, "--scale", "2x"}, {x.EnvDisplay(), "WAYLAND_DISPLAY", "NAGYITO_SCALE"}});
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(2));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("nagyito: invalid scale '2x'; a scale is a whole number from 1 to 8\n") + kTry);
}

}  // namespace
}  // namespace wintest
