// The real program and its terminal beyond the plain run: job control at a real
// interactive bash (suspended and sent to the background, started there, brought
// back), and typed characters in locales other than plain UTF-8.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "terminal_program.h"
#include "test_locales.h"

namespace wintest {
namespace {

// --- Job control at an interactive bash. ---

struct JobCase {
  const char* name;
  bool startedInBackground;  // with &; else started in the foreground, then Ctrl+Z and bg
};
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class JobControl : public ::testing::TestWithParam<JobCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(ReferenceFrames().size(), 4u);
    x_ = std::make_unique<Xvfb>();
    shell_ = std::make_unique<ShellOnATerminal>(std::vector<std::string>{x_->EnvDisplay()});
  }

  void AwaitDemonstration(int index) {
    const ScreenWait wait = AwaitScreen(x_->Display(), ShowsSurface(ReferenceFrames()[index]));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << Transcript();
  }

  // Types a line at the shell and waits for `marker` after `at`; `at` moves past it.
  void Await(const std::string& marker, std::size_t& at) {
    const std::optional<std::size_t> end = shell_->Await(marker, at);
    ASSERT_TRUE(end) << "no " << testing::PrintToString(marker) << " from the shell\n" << Transcript();
    at = *end;
  }

  std::string Transcript() { return "--- the terminal:\n" + shell_->Output(); }

  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<ShellOnATerminal> shell_;
};

TEST_P(JobControl, BackgroundKeepsTheWindowAndForegroundGetsTheTerminal) {
  std::size_t at = 0;
  ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, at));
  const std::string program = NAGYITO_PROGRAM;
  if (GetParam().startedInBackground) {
    shell_->Type(program + " &\r");
    ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, at));
    AwaitWindow(*x_, [] { return false; });
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    EXPECT_FALSE(ProgramsRawMode(shell_->Mode())) << "a background program took the shell's terminal";
  } else {
    shell_->Type(program + "\r");
    AwaitWindow(*x_, [] { return false; });
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    ASSERT_TRUE(AwaitProgramsMode(*shell_));
    shell_->Type("\x1a");  // Ctrl+Z
    ASSERT_NO_FATAL_FAILURE(Await("Stopped", at));
    ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, at));
    shell_->Type("bg\r");
    ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, at));
  }

  // The shell reads its line; the program in the background must not stop for it.
  shell_->Type("echo heard-$((6*7))\r");
  ASSERT_NO_FATAL_FAILURE(Await("heard-42", at));
  ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, at));
  RunOn(*x_, {"xdotool", "key", "x"});
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));

  shell_->Type("fg\r");
  ASSERT_TRUE(AwaitProgramsMode(*shell_)) << Transcript();
  const std::size_t quiet = shell_->Output().size();
  shell_->Type("k");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(2));
  shell_->Type("k");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(3));
  shell_->Type("k");
  std::size_t ended = quiet;
  ASSERT_NO_FATAL_FAILURE(Await(ShellOnATerminal::kPrompt, ended));
  EXPECT_EQ(shell_->Output().substr(quiet, ended - quiet).find('k'), std::string::npos) << "the keys were echoed\n"
                                                                                        << Transcript();
  EXPECT_EQ(shell_->Output().find("tty input"), std::string::npos) << "it stopped for terminal input\n" << Transcript();
  shell_->Type("echo status=$?\r");
  ASSERT_NO_FATAL_FAILURE(Await("status=0", ended));
}

INSTANTIATE_TEST_SUITE_P(Fault, JobControl,
                         ::testing::Values(JobCase{"SuspendedThenBackgroundThenForeground", false},
                                           JobCase{"StartedInBackgroundThenForeground", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Characters typed in other locales. ---

struct CharsetKeysCase {
  const char* name;
  std::vector<std::string> env;
  bool generated;     // runs with LOCPATH at the locales made for the test
  std::string typed;  // one "á" in the terminal's character set
};
void PrintTo(const CharsetKeysCase& c, std::ostream* os) { *os << c.name; }

class TypedInALocale : public ::testing::TestWithParam<CharsetKeysCase> {};

TEST_P(TypedInALocale, EachCharacterCountsOnce) {
  const CharsetKeysCase& c = GetParam();
  ASSERT_EQ(ReferenceFrames().size(), 4u);
  std::vector<std::string> env = c.env;
  if (c.generated) {
    const TestLocales& locales = GeneratedLocales();
    ASSERT_TRUE(locales.ok) << locales.why;
    env.push_back("LOCPATH=" + locales.dir.string());
  }
  Xvfb x;
  TerminalProgram program(x, env);
  const auto await = [&](int index) {
    const ScreenWait wait = AwaitScreen(x.Display(), ShowsSurface(ReferenceFrames()[index]));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program.Report();
  };
  ASSERT_NO_FATAL_FAILURE(await(0));
  ASSERT_TRUE(AwaitProgramsMode(program));
  // Counted twice, two of them would end the program.
  program.Type(c.typed + c.typed);
  ASSERT_NO_FATAL_FAILURE(await(2));
  program.Type(c.typed);
  ASSERT_NO_FATAL_FAILURE(await(3));
  program.Type(c.typed);
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stderr(), "");
  EXPECT_TRUE(SameMode(program.Mode(), program.Original()));
}

INSTANTIATE_TEST_SUITE_P(
    Fault, TypedInALocale,
    ::testing::Values(CharsetKeysCase{"UninstalledUtf8Locale", {"LC_ALL=xx_YY.utf8"}, false, "\xc3\xa1"},
                      CharsetKeysCase{"Latin2Locale", {"LC_ALL=hu_HU.ISO-8859-2"}, true, "\xe1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
