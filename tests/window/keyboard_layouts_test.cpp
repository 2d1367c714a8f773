// The PC's codes from the real window on national layouts: each press counts as many
// codes as a PC gives for it (a character one, a function or cursor key or an Alt
// combination two, Ctrl+1 none), with the desktop's input method and with one named
// that does not run. A run of the program counts up to three codes exactly, as the
// demonstration it steps to; the next one goes on with the following rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"

namespace wintest {
namespace {

constexpr int kDemonstrations = 4;

struct KeyRow {
  const char* keysyms;  // as xdotool names them, typed in one go
  int codes;            // 0, 1 or 2
};

struct LayoutCase {
  const char* name;
  std::vector<std::string> layout;  // setxkbmap's arguments
  std::vector<KeyRow> rows;
};

struct InputMethodCase {
  const char* name;
  std::vector<std::string> env;
};

// clang-format off
const std::vector<LayoutCase> kLayouts = {
    {"Us", {"us", "-option", "compose:menu"}, {
        {"alt+1", 2}, {"ctrl+1", 0}, {"x", 1}, {"alt+0", 2}, {"alt+minus", 2}, {"alt+equal", 2},
        {"alt+x", 2}, {"alt+Return", 2}, {"shift+Tab", 2}, {"Tab", 1}, {"F1", 2}, {"shift+F1", 2},
        {"ctrl+F1", 2}, {"alt+F1", 2}, {"shift+F12", 2}, {"ctrl+Left", 2}, {"ctrl+Home", 2},
        {"alt+Delete", 2}, {"alt+bracketleft", 2}, {"ctrl+shift+1", 0}, {"ctrl+Return", 1},
        // Num Lock starts off: the keypad moves the cursor, and Shift types its digit.
        {"KP_Up", 2}, {"shift+KP_Up", 1}, {"KP_Add", 1},
        // With Num Lock on (its key is no code), the digit, and Shift the cursor key.
        {"Num_Lock", 0}, {"KP_Up", 1}, {"shift+KP_Up", 2}, {"Num_Lock", 0}, {"KP_Up", 2},
        {"Multi_key apostrophe e", 1}, {"Multi_key apostrophe q", 2}, {"Multi_key F1", 2},
        {"Shift_L", 0}, {"Control_L", 0}, {"Alt_L", 0}}},
    {"UsInternational", {"us", "-variant", "intl"}, {
        {"dead_acute e", 1}, {"dead_acute q", 2}, {"dead_acute F1", 2}, {"dead_acute dead_acute", 1},
        {"dead_grave a", 1}, {"dead_acute", 0}, {"Escape", 1}, {"ISO_Level3_Shift+q", 1},
        {"alt+1", 2}, {"ctrl+1", 0}, {"shift+Tab", 2}, {"alt+Return", 2}}},
    {"German", {"de"}, {
        {"z", 1}, {"y", 1}, {"odiaeresis", 1}, {"ssharp", 1}, {"ISO_Level3_Shift+q", 1},
        {"dead_circumflex a", 1}, {"dead_circumflex q", 2}, {"dead_acute F1", 2},
        // Alt goes by the key's place: ö and ß stand where US has ; and -.
        {"alt+1", 2}, {"ctrl+1", 0}, {"alt+odiaeresis", 2}, {"alt+ssharp", 2}, {"shift+Tab", 2}, {"ctrl+F1", 2}}},
    {"Hungarian", {"hu"}, {
        {"odoubleacute", 1}, {"udoubleacute", 1}, {"odoubleacute", 1}, {"udoubleacute", 1},
        {"ISO_Level3_Shift+u", 1}, {"ISO_Level3_Shift+v", 1}, {"eacute", 1}, {"z", 1},
        {"alt+1", 2}, {"ctrl+1", 0}, {"alt+x", 2}, {"alt+F1", 2}, {"shift+Tab", 2}}},
    {"French", {"fr"}, {
        {"ampersand", 1}, {"shift+ampersand", 1}, {"a", 1},
        // The key that carries 1 gives Alt+1's codes, the one with 2 Ctrl+2's.
        {"alt+ampersand", 2}, {"alt+eacute", 2}, {"ctrl+ampersand", 0}, {"ctrl+eacute", 2},
        {"alt+a", 2}, {"dead_circumflex e", 1}, {"dead_circumflex q", 2}, {"shift+Tab", 2},
        {"alt+Return", 2}}},
};
// clang-format on

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const InputMethodCase& c, std::ostream* os) { *os << c.name; }

const std::vector<InputMethodCase> kInputMethods = {
    {"TheLocalesInputMethod", {}},
    // A desktop names its input method for every program; here it does not run.
    {"AnAbsentInputMethodNamed", {"XMODIFIERS=@im=ibus"}},
};

class LayoutKeys : public ProgramTest, public ::testing::WithParamInterface<std::tuple<LayoutCase, InputMethodCase>> {
 protected:
  void PrepareServer() override {
    std::vector<std::string> argv = {"setxkbmap"};
    const auto& layout = std::get<0>(GetParam()).layout;
    argv.insert(argv.end(), layout.begin(), layout.end());
    RunOn(*x_, argv);
  }
  std::vector<std::string> ProgramEnv() const override { return std::get<1>(GetParam()).env; }

  // Steps to the demonstration after `counted` codes.
  void AwaitCounted(int counted, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(counted));
  }

  // Ends the run with letters, each one code: so a last row without codes is proven too.
  void EndRun(int counted) {
    for (int i = counted + 1; i < kDemonstrations; ++i) {
      program_->Press("x");
      ASSERT_NO_FATAL_FAILURE(AwaitCounted(i, "ending the run"));
    }
    program_->Press("x");
    ExpectExitZero();
  }
};

TEST_P(LayoutKeys, EachPressCountsThePcsCodes) {
  const std::vector<KeyRow>& rows = std::get<0>(GetParam()).rows;
  int counted = 0;
  std::string since;  // the rows of this run, for the failure message
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  for (const KeyRow& row : rows) {
    if (counted + row.codes >= kDemonstrations) {
      ASSERT_NO_FATAL_FAILURE(EndRun(counted));
      program_ = std::make_unique<Program>(*x_, ProgramPath(), ProgramArgs(), ProgramEnv());
      counted = 0;
      since.clear();
      ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    }
    program_->Press(row.keysyms);
    counted += row.codes;
    since += std::string(since.empty() ? "" : ", ") + row.keysyms;
    // A row without codes is proven by the next one that has some.
    if (row.codes > 0) {
      ASSERT_NO_FATAL_FAILURE(AwaitCounted(counted, "after " + since));
    }
  }
  ASSERT_NO_FATAL_FAILURE(EndRun(counted));
}

INSTANTIATE_TEST_SUITE_P(Window, LayoutKeys,
                         ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::ValuesIn(kInputMethods)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace wintest
