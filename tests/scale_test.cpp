// What the command line asks for (the scale, an export and its size), NAGYITO_SCALE,
// and a desktop's dots an inch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "platform/scale.h"

namespace {

// Failure puts this after each reason, so the expected standard error includes it in every failing
// case.
constexpr char kTry[] = "Try 'nagyito --help' for more information.\n";

// The defaults describe a run with no arguments and no variables, which succeeds and prints
// nothing. A case therefore names just what differs from that.
struct OptionsCase {
  const char* name = "";
  std::vector<std::string> args = {};
  // Null stands for a variable that is not set and "" for one set to nothing. The cases expect the
  // same result from both.
  const char* variable = nullptr;         // NAGYITO_SCALE
  const char* backendVariable = nullptr;  // NAGYITO_BACKEND
  Backend backend = Backend::Automatic;
  bool end = false;
  int status = 0;
  // Stays 0 when neither the option nor the variable asks for a scale and there is no export,
  // which leaves the choice to the desktop.
  int scale = 0;  // when it does not end
  std::string exportDir = "";
  int width = 640, height = 480;  // an export's
  std::string out = "";           // standard output, or with `outBegins` how it begins
  std::string err = "";           // standard error
  bool outBegins = false;
};

// GoogleTest finds this by the type's namespace and uses it to print a parameter. Without it, a
// failure would show the struct's raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

std::string Failure(const std::string& why) { return "nagyito: " + why + "\n" + kTry; }
// The value is quoted exactly as typed, so an empty one gives "invalid scale ''".
std::string Invalid(const std::string& value) {
  return Failure("invalid scale '" + value + "'; a scale is a whole number from 1 to 8");
}
// Names the variable, unlike Invalid, so that the message tells which of the two sources held the
// bad value.
std::string InvalidVariable(const std::string& value) {
  return Failure("NAGYITO_SCALE is '" + value + "'; a scale is a whole number from 1 to 8");
}

// A line that is wrong: status 2 and the reason on standard error.
OptionsCase Fails(const char* name, std::vector<std::string> args, const char* variable, std::string err) {
  // The output text is left at its empty default, so a failing line must also print nothing on
  // standard output. Designated initialisers have to keep the order of the members in OptionsCase.
  return {.name = name, .args = std::move(args), .variable = variable, .end = true, .status = 2, .err = std::move(err)};
}

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, Parse) {
  const OptionsCase& c = GetParam();
  // ParseOptions takes char pointers as main does, so the arguments live in strings of their own
  // that can be written to. The program's name comes first, as in a real argv.
  std::vector<std::string> strings = {"nagyito"};
  strings.insert(strings.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  // The pointers are taken once the vector is complete. Adding a string later could move the
  // others and leave these pointers dangling.
  for (std::string& s : strings) argv.push_back(s.data());
  // An argv ends with a null pointer that the count leaves out, which is why the count comes from
  // strings and not from argv.
  argv.push_back(nullptr);
  // Both variables are passed in as values, so a case does not need to change the environment of
  // the test process.
  const ParsedOptions parsed =
      ParseOptions(static_cast<int>(strings.size()), argv.data(), c.variable, c.backendVariable);
  EXPECT_EQ(parsed.end, c.end);
  EXPECT_EQ(parsed.status, c.status);
  // The options are compared only when the run is to go on. After help, version or an error, the
  // status and the two texts are what counts.
  if (!c.end) {
    EXPECT_EQ(parsed.options.scale, c.scale);
    EXPECT_EQ(parsed.options.exportDir, c.exportDir);
    EXPECT_EQ(parsed.options.width, c.width);
    EXPECT_EQ(parsed.options.height, c.height);
    EXPECT_EQ(parsed.options.backend, c.backend);
  }
  // With outBegins, just as much of the output is compared as the case gives, so the help text can
  // change after its usage line. Otherwise the whole output must match, and an empty text means
  // that nothing is printed.
  EXPECT_EQ(c.outBegins ? parsed.out.substr(0, c.out.size()) : parsed.out, c.out);
  EXPECT_EQ(parsed.err, c.err);
}

// The cases fix an order of precedence: a --scale option beats NAGYITO_SCALE, even a bad one, and
// the last of several options counts. Help ignores bad variables, and so does an export, whose
// scale is then 1. Long options may be shortened while they stay unique, so --ver works but --s
// fits both --scale and --size. A scale of "02" is refused although its number is in range. The
// width 4294967936 is 2^32 + 640, which would pass as 640 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Unit, Options,
    ::testing::Values(
        OptionsCase{.name = "NothingAsksForTheDesktops"},
        OptionsCase{
            .name = "Help", .args = {"--help"}, .end = true, .out = "Usage: nagyito [OPTION]...\n", .outBegins = true},
        OptionsCase{.name = "Version", .args = {"--version"}, .end = true, .out = "nagyito " NAGYITO_VERSION "\n"},
        OptionsCase{.name = "ScaleOne", .args = {"--scale", "1"}, .scale = 1},
        OptionsCase{.name = "ScaleEightJoined", .args = {"--scale=8"}, .scale = 8},
        Fails("ScaleZero", {"--scale", "0"}, nullptr, Invalid("0")),
        Fails("ScaleNine", {"--scale", "9"}, nullptr, Invalid("9")),
        Fails("ScaleWithAUnit", {"--scale", "2x"}, nullptr, Invalid("2x")),
        Fails("ScaleEmpty", {"--scale", ""}, nullptr, Invalid("")),
        Fails("ScaleEmptyJoined", {"--scale="}, nullptr, Invalid("")),
        Fails("ScaleTwoDigits", {"--scale", "02"}, nullptr, Invalid("02")),
        Fails("ScaleMissing", {"--scale"}, nullptr, Failure("option '--scale' needs a value")),
        OptionsCase{.name = "Variable", .variable = "3", .scale = 3},
        OptionsCase{.name = "EmptyVariableIsNone", .variable = ""},
        Fails("VariableZero", {}, "0", InvalidVariable("0")), Fails("VariableNine", {}, "9", InvalidVariable("9")),
        Fails("VariableNoNumber", {}, "big", InvalidVariable("big")),
        OptionsCase{.name = "OptionBeatsVariable", .args = {"--scale", "2"}, .variable = "5", .scale = 2},
        OptionsCase{.name = "OptionBeatsABadVariable", .args = {"--scale", "2"}, .variable = "x", .scale = 2},
        OptionsCase{.name = "HelpDespiteABadVariable",
                    .args = {"--help"},
                    .variable = "x",
                    .end = true,
                    .out = "Usage: nagyito [OPTION]...\n",
                    .outBegins = true},
        OptionsCase{.name = "LastOptionCounts", .args = {"--scale", "2", "--scale", "4"}, .scale = 4},
        // Each names what is wrong as typed, not the argument before it.
        Fails("UnknownOption", {"--zoom", "2"}, nullptr, Failure("unrecognized option '--zoom'")),
        Fails("UnknownOptionWithAValue", {"--scale", "2", "--zoom=3"}, nullptr,
              Failure("unrecognized option '--zoom=3'")),
        Fails("UnknownOptionAfterAnArgument", {"picture", "--zoom"}, nullptr, Failure("unrecognized option '--zoom'")),
        Fails("UnknownShortOption", {"-s"}, nullptr, Failure("invalid option -- 's'")),
        Fails("LongOptionWithOneDash", {"-help"}, nullptr, Failure("invalid option -- 'h'")),
        Fails("ShortOptionsAfterAValue", {"--scale", "2", "-xy"}, nullptr, Failure("invalid option -- 'x'")),
        Fails("AmbiguousOption", {"--s=2"}, nullptr,
              Failure("option '--s=2' is ambiguous; possibilities: '--scale' '--size'")),
        Fails("HelpWithAnArgument", {"--help=x"}, nullptr, Failure("option '--help' doesn't allow an argument")),
        Fails("VersionAbbreviatedWithAnArgument", {"--ver=1"}, nullptr,
              Failure("option '--version' doesn't allow an argument")),
        Fails("ExportAbbreviatedMissing", {"--exp"}, nullptr, Failure("option '--export' needs a directory")),
        // clang-format off
        Fails("ExtraArgument", {"--scale", "2", "picture"}, nullptr, Failure("unexpected argument 'picture'")),
        // An export's scale is the option's or 1: the variable is about the display.
        OptionsCase{.name = "ExportAt640x480", .args = {"--export", "doc"}, .variable = "3", .scale = 1,
                    .exportDir = "doc"},
        OptionsCase{.name = "ExportIgnoresABadVariable", .args = {"--export=doc"}, .variable = "big", .scale = 1,
                    .exportDir = "doc"},
        OptionsCase{.name = "ExportSizeAndScale",
                    .args = {"--size", "161x121", "--scale", "2", "--export", "a/b"},
                    .scale = 2, .exportDir = "a/b", .width = 161, .height = 121},
        OptionsCase{.name = "ExportSmallest", .args = {"--export", "o", "--size=1x1"}, .scale = 1,
                    .exportDir = "o", .width = 1, .height = 1},
        OptionsCase{.name = "ExportLargest", .args = {"--export", "o", "--size", "16384x16384"}, .scale = 1,
                    .exportDir = "o", .width = 16384, .height = 16384},
        Fails("ExportEmpty", {"--export="}, nullptr, Failure("option '--export' needs a directory")),
        // clang-format on
        Fails("ExportMissing", {"--export"}, nullptr, Failure("option '--export' needs a directory")),
        Fails("SizeMissing", {"--export", "o", "--size"}, nullptr, Failure("option '--size' needs a value")),
        Fails("SizeTwoTimesTwo", {"--export", "o", "--size", "2x2x2"}, nullptr,
              Failure("invalid size '2x2x2'; a size is WIDTHxHEIGHT, each from 1 to 16384")),
        Fails("SizeOverflowing", {"--export", "o", "--size", "4294967936x480"}, nullptr,
              Failure("invalid size '4294967936x480'; a size is WIDTHxHEIGHT, each from 1 to 16384")),
        Fails("SizeWithoutExport", {"--size", "640x480"}, nullptr,
              Failure("option '--size' goes with '--export'; a window is as large as the desktop")),
        OptionsCase{.name = "BackendX11", .backendVariable = "x11", .backend = Backend::X11},
        OptionsCase{.name = "BackendWayland", .backendVariable = "wayland", .backend = Backend::Wayland},
        OptionsCase{.name = "EmptyBackendIsTheChoiceOfTheDesktop", .backendVariable = ""},
        OptionsCase{.name = "BadBackend",
                    .backendVariable = "X11",
                    .end = true,
                    .status = 2,
                    .err = Failure("NAGYITO_BACKEND is 'X11'; it is x11 or wayland")},
        OptionsCase{.name = "HelpDespiteABadBackend",
                    .args = {"--help"},
                    .backendVariable = "sdl",
                    .end = true,
                    .out = "Usage: nagyito [OPTION]...\n",
                    .outBegins = true},
        // An export opens no window, so the variable means nothing to it.
        OptionsCase{.name = "ExportIgnoresABadBackend",
                    .args = {"--export", "o"},
                    .backendVariable = "sdl",
                    .scale = 1,
                    .exportDir = "o"}),
    [](const auto& info) { return std::string(info.param.name); });

// One parse leaves nothing behind for the next (getopt keeps its place in globals).
TEST(OptionsAgain, ASecondParseStartsFromTheFirstArgument) {
  // Named strings again, because the parser gets pointers to characters that are not const. The
  // value 9 makes the first parse stop with an error after it has already moved past the option.
  std::string name = "nagyito", option = "--scale", value = "9";
  char* bad[] = {name.data(), option.data(), value.data(), nullptr};
  // An assertion that stops the test, since the second parse proves nothing unless the first one
  // really failed.
  ASSERT_EQ(ParseOptions(3, bad, nullptr).status, 2);
  std::string good = "3";
  // The second parse gets an array of its own, because getopt may reorder the pointers of the one
  // it is given.
  char* again[] = {name.data(), option.data(), good.data(), nullptr};
  const ParsedOptions parsed = ParseOptions(3, again, nullptr);
  EXPECT_FALSE(parsed.end) << parsed.err;
  // A parse that went on from the old place would miss --scale, and the scale would not be 3.
  EXPECT_EQ(parsed.options.scale, 3);
}

TEST(ScaleForDpi, WholeStepsOf96FromOneToEight) {
  // The scale is dpi / 96 rounded down and kept within 1 to 8: 191 gives 1, 287.9 gives 2, 288
  // gives 3, and 1000 would give 10 but stops at 8. Zero, negative and not-a-number readings give
  // 1 and infinity gives 8. Those need care because converting a not-a-number or infinite double
  // to an integer is undefined in C++.
  const struct {
    double dpi;
    int scale;
  } cases[] = {{95, 1},    {96, 1},   {191, 1},          {192, 2},
               {287.9, 2}, {288, 3},  {768, 8},          {1000, 8},
               {0, 1},     {-192, 1}, {std::nan(""), 1}, {std::numeric_limits<double>::infinity(), 8}};
  for (const auto& c : cases) EXPECT_EQ(platform::ScaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

}  // namespace
