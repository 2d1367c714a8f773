// The program with no display to open: one line on standard output, in the encoding
// the locale asks for, and exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

const std::string kCp437Line = " Legyen az akt\xA0lis alk\x94nyvt\xA0rban a megfelel\x93 BGI \xA0llom\xA0ny!\n";
const std::string kUtf8Line = " Legyen az aktális alkönyvtárban a megfelelô BGI állomány!\n";

struct LocaleCase {
  const char* name;
  std::vector<std::string> env;
  const std::string* line;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ProgramWithoutDisplay : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ProgramWithoutDisplay, SaysSoOnceAndExitsOne) {
  // Nothing else may lead it to a screen either.
  std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LC_ALL", "LC_CTYPE", "LANG"};
  env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
  const RunResult r = RunToEnd({{NAGYITO_PROGRAM}, env});
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(1)) << Describe(*r.status) << "; stderr:\n" << r.err;
  EXPECT_EQ(r.out, *GetParam().line) << "stderr:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Window, ProgramWithoutDisplay,
    ::testing::Values(LocaleCase{"Utf8LocaleGetsUtf8", {"LC_ALL=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"CLocaleGetsCodePage437", {"LC_ALL=C"}, &kCp437Line},
                      LocaleCase{"Utf8FromLangAlone", {"LANG=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"Utf8CtypeWins", {"LANG=C", "LC_CTYPE=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"LcAllOverridesLang", {"LANG=C.UTF-8", "LC_ALL=C"}, &kCp437Line},
                      LocaleCase{"NoLocaleAtAllGetsCodePage437", {}, &kCp437Line}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
