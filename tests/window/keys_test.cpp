// Keys typed into the real window, and the window manager's close request: what
// steps the program on, what counts twice, what counts for nothing, and how it ends.
#include <gtest/gtest.h>

#include "program.h"

namespace wintest {
namespace {

constexpr int kEnds = -1;

struct KeyStep {
  const char* keysyms;  // as xdotool names them, typed in one go
  int then;             // the demonstration (0..3) shown afterwards, or kEnds
};

struct KeysCase {
  const char* name;
  std::vector<KeyStep> steps;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class ProgramKeys : public ProgramTest, public ::testing::WithParamInterface<KeysCase> {
 protected:
  // Letters a US keyboard lacks get keys of their own before the program reads the
  // keyboard; xdotool would otherwise remap a key while typing, which races with it.
  void PrepareServer() override { RunOn(*x_, {NAGYITO_XHELPER, "map", "eacute", "odiaeresis"}); }

  void StepThrough(const KeysCase& c) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    for (const KeyStep& step : c.steps) {
      SCOPED_TRACE(std::string("after ") + step.keysyms);
      program_->Press(step.keysyms);
      if (step.then == kEnds) {
        ExpectExitZero();
        return;
      }
      // A step that leaves the screen as it was is proven by the next one that does not.
      ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(step.then));
    }
    FAIL() << "the case does not end the program";
  }
};

TEST_P(ProgramKeys, StepThroughTheDemonstrations) { StepThrough(GetParam()); }

const std::vector<KeysCase> kKeysCases = {
    KeysCase{"LettersCountOnceAndTheFourthEnds", {{"x", 1}, {"b", 2}, {"c", 3}, {"d", kEnds}}},
    KeysCase{"OtherTypingKeysCountOnce", {{"Return", 1}, {"Escape", 2}, {"space", 3}, {"5", kEnds}}},
    KeysCase{"ALetterBeyondAsciiCountsOnce", {{"eacute", 1}, {"odiaeresis", 2}, {"x", 3}, {"y", kEnds}}},
    KeysCase{"KeysTypedAheadAreAllCounted", {{"x y z", 3}, {"w", kEnds}}},
    KeysCase{"TypedAheadPastTheLastEnds", {{"x F1 y", kEnds}}},
    KeysCase{"ShiftedAndControlLettersCountOnce", {{"shift+a", 1}, {"ctrl+b", 2}, {"x", 3}, {"y", kEnds}}},
    // A function or cursor key yields a zero and then its scan code.
    KeysCase{"F1CountsTwice", {{"F1", 2}, {"x", 3}, {"y", kEnds}}},
    KeysCase{"FunctionKeysCountTwice", {{"F12", 2}, {"F5", kEnds}}},
    KeysCase{"CursorKeysCountTwice", {{"Up", 2}, {"Down", kEnds}}},
    KeysCase{"EditingAndKeypadCursorKeysCountTwice", {{"Delete", 2}, {"KP_Left", kEnds}}},
    KeysCase{"ATwoCodeKeyOnTheLastDemonstrationEnds", {{"x", 1}, {"y", 2}, {"z", 3}, {"F1", kEnds}}},
    // Alt with a letter is 0 and the letter's scan code; its text does not count again.
    KeysCase{"AltWithALetterCountsAsItsTwoCodes", {{"alt+x", 2}, {"x", 3}, {"y", kEnds}}},
    KeysCase{"ControlWithPunctuationGivesOneControlCode",
             {{"ctrl+bracketleft", 1}, {"ctrl+backslash", 2}, {"ctrl+bracketright", 3}, {"ctrl+6", kEnds}}},
    KeysCase{"ControlMinusCountsOnce", {{"ctrl+minus", 1}, {"x", 2}, {"y", 3}, {"z", kEnds}}},
    // The NUL key: 0 and 3.
    KeysCase{"ControlTwoAndControlSpaceCountTwice", {{"ctrl+2", 2}, {"ctrl+space", kEnds}}},
    KeysCase{"ModifiersAloneCountForNothing",
             {{"Shift_L", 0},
              {"Control_L", 0},
              {"Alt_L", 0},
              {"x", 1},
              {"Shift_R", 1},
              {"Control_R", 1},
              {"y", 2},
              {"z", 3},
              {"w", kEnds}}}};

INSTANTIATE_TEST_SUITE_P(Window, ProgramKeys, ::testing::ValuesIn(kKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With an input method named that does not run, the locale's own takes its place, and
// every case counts as it does with the desktop's.
class ProgramKeysWithoutAnInputMethod : public ProgramKeys {
 protected:
  std::vector<std::string> ProgramEnv() const override { return {"XMODIFIERS=@im=nagyito-test-none"}; }
};

TEST_P(ProgramKeysWithoutAnInputMethod, StepThroughTheDemonstrations) { StepThrough(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Window, ProgramKeysWithoutAnInputMethod, ::testing::ValuesIn(kKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  int lettersFirst;  // letters typed before the close request
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ProgramClose : public ProgramTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ProgramClose, EndsAtOnceWithStatusZero) {
  for (int i = 0; i < GetParam().lettersFirst; ++i) program_->Press("x");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(GetParam().lettersFirst));
  program_->RequestClose();
  ExpectExitZero();
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramClose,
                         ::testing::Values(CloseCase{"OnTheFirstDemonstration", 0},
                                           CloseCase{"OnTheThirdDemonstration", 2},
                                           CloseCase{"OnTheLastDemonstration", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
