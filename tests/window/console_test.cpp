// The program with no display to open: one line on standard output, in the character
// set the locale asks for (letters it lacks as their plain ASCII ones), and exit
// status 1; a line it cannot write is said on standard error instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "test_locales.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

const std::string kCp437Line = " Legyen az akt\xA0lis alk\x94nyvt\xA0rban a megfelel\x93 BGI \xA0llom\xA0ny!\n";
const std::string kUtf8Line = " Legyen az aktális alkönyvtárban a megfelelô BGI állomány!\n";
const std::string kAsciiLine = " Legyen az aktalis alkonyvtarban a megfelelo BGI allomany!\n";
const std::string kLatin2Line = " Legyen az akt\xE1lis alk\xF6nyvt\xE1rban a megfelel\xF4 BGI \xE1llom\xE1ny!\n";

struct LocaleCase {
  const char* name;
  std::vector<std::string> env;
  const std::string* line;
  bool generated = false;  // runs with LOCPATH at the locales made for the test
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ProgramWithoutDisplay : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ProgramWithoutDisplay, SaysSoOnceAndExitsOne) {
  // Nothing else may lead it to a screen either.
  std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_BACKEND", "LC_ALL", "LC_CTYPE",
                                  "LANG",    "LOCPATH"};
  if (GetParam().generated) {
    const TestLocales& locales = GeneratedLocales();
    ASSERT_TRUE(locales.ok) << locales.why;
    env.push_back("LOCPATH=" + locales.dir.string());
  }
  env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
  const RunResult r = RunToEnd({{NAGYITO_PROGRAM}, env});
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(1)) << Describe(*r.status) << "; stderr:\n" << r.err;
  EXPECT_EQ(r.out, *GetParam().line) << "stderr:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Window, ProgramWithoutDisplay,
    ::testing::Values(LocaleCase{"Utf8LocaleGetsUtf8", {"LC_ALL=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"CLocaleGetsAscii", {"LC_ALL=C"}, &kAsciiLine},
                      LocaleCase{"PosixLocaleGetsAscii", {"LC_ALL=POSIX"}, &kAsciiLine},
                      LocaleCase{"Utf8FromLangAlone", {"LANG=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"Utf8CtypeWins", {"LANG=C", "LC_CTYPE=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"LcAllOverridesLang", {"LANG=C.UTF-8", "LC_ALL=C"}, &kAsciiLine},
                      LocaleCase{"EmptyLcAllCountsAsUnset", {"LC_ALL=", "LANG=C.UTF-8"}, &kUtf8Line},
                      LocaleCase{"NoLocaleAtAllGetsAscii", {}, &kAsciiLine},
                      // Not installed here, as over SSH and in containers; the terminal
                      // most likely speaks what the name says.
                      LocaleCase{"UninstalledUtf8NameGetsUtf8", {"LANG=en_US.UTF-8"}, &kUtf8Line},
                      LocaleCase{"UninstalledUtf8OtherSpelling", {"LC_ALL=xx_YY.utf8"}, &kUtf8Line},
                      LocaleCase{"UninstalledUtf8CtypeWins", {"LANG=C", "LC_CTYPE=xx_YY.utf8@euro"}, &kUtf8Line},
                      LocaleCase{"UninstalledLatin2NameGetsLatin2", {"LC_ALL=hu_HU.ISO-8859-2"}, &kLatin2Line},
                      // Nothing tells the set: the line as it is.
                      LocaleCase{"UninstalledWithoutCharsetGetsCodePage437", {"LC_ALL=hu_HU"}, &kCp437Line},
                      LocaleCase{"UnknownCharsetGetsCodePage437", {"LC_ALL=hu_HU.NO-SUCH-SET"}, &kCp437Line},
                      LocaleCase{"Latin2LocaleGetsLatin2", {"LC_ALL=hu_HU.ISO-8859-2"}, &kLatin2Line, true},
                      // Only the installed locale can tell this one's character set.
                      LocaleCase{"Latin2LocaleByItsShortName", {"LANG=hu_HU"}, &kLatin2Line, true},
                      // KOI8-R has none of the accented letters.
                      LocaleCase{"Koi8rGetsTheirAsciiLetters", {"LC_ALL=ru_RU"}, &kAsciiLine, true}),
    [](const auto& info) { return std::string(info.param.name); });

// As --help's text to a full disk: the reason on standard error, and the status of a
// run without graphics.
TEST(ProgramWithoutDisplay, ToAFullDiskSaysSoOnStandardError) {
  for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
    const RunResult r = RunToEnd({{"sh", "-c", "exec \"$0\" >/dev/full", NAGYITO_PROGRAM},
                                  {"DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_BACKEND", "LANG", "LC_CTYPE", locale}});
    ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
    EXPECT_EQ(*r.status, ExitedWith(1)) << Describe(*r.status) << "; stderr:\n" << r.err;
    EXPECT_EQ(r.err, "nagyito: write error: No space left on device\n") << locale;
  }
}

}  // namespace
}  // namespace wintest
