// Keys in floods and from beyond a PC keyboard, typed at the program's terminal and
// into its window: each counts once, and the fourth ends it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fault_on_a_terminal.h"
#include "program.h"

namespace wintest {
namespace {

// --- At the terminal. ---

TEST_F(FaultOnATerminal, TwoHundredKeysTypedAtOnceEndItAfterTheFourth) {
  program_->Type(std::string(200, 'x'));
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitedWith(0)));
  EXPECT_EQ(program_->Stderr(), "");
  EXPECT_EQ(program_->Stdout(), "");
}

TEST_F(FaultOnATerminal, CharactersBeyondAPcKeyboardCountOnceEach) {
  program_->Type("őű€");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(3));
  program_->Type("😀");
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(ExitedWith(0)));
  EXPECT_EQ(program_->Stderr(), "");
}

// --- Into the window. ---

class FaultKeys : public ProgramTest {};

TEST_F(FaultKeys, TwoHundredKeysInOneGoEndItAfterTheFourth) {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "0"};
  argv.insert(argv.end(), 200, "x");
  RunOn(*x_, argv);
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
}

struct TypedStep {
  const char* text;  // UTF-8, typed with `xdotool type`
  int then;          // the demonstration shown afterwards, or -1: the program ends
};

struct TypedCase {
  const char* name;
  std::vector<TypedStep> steps;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedBeyondPcKeys : public ProgramTest, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // Each character gets a key of its own before the program reads the keyboard;
  // xdotool would otherwise remap a spare key while typing, racing the program's read
  // of the new mapping.
  void PrepareServer() override {
    RunOn(*x_, {NAGYITO_XHELPER, "map", "odoubleacute", "udoubleacute", "EuroSign", "U1F600"});
  }
};

TEST_P(TypedBeyondPcKeys, EachCharacterCountsOnce) {
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  for (const TypedStep& step : GetParam().steps) {
    SCOPED_TRACE(std::string("after ") + step.text);
    RunOn(*x_, {"xdotool", "type", step.text});
    if (step.then < 0) {
      ExpectExitZero();
      EXPECT_EQ(program_->Proc().Stderr(), "");
      return;
    }
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(step.then));
  }
  FAIL() << "the case does not end the program";
}

INSTANTIATE_TEST_SUITE_P(Fault, TypedBeyondPcKeys,
                         ::testing::Values(TypedCase{"OneAtATime", {{"ő", 1}, {"ű", 2}, {"€", 3}, {"😀", -1}}},
                                           TypedCase{"AllFourInOneGo", {{"őű€😀", -1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
