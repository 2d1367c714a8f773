// The display goes away while the program waits for a key: it ends with one line and
// status 1, the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "fault_on_a_terminal.h"

namespace wintest {
namespace {

// The program is to end within about two seconds; this leaves room for a loaded,
// shared machine, and the time it took is printed.
constexpr auto kEndDeadline = std::chrono::seconds(10);

struct LossCase {
  const char* name;
  int serverSignal;        // how the X server ends
  int keysFirst;           // window keys typed before
  std::string typedAfter;  // typed into the terminal right after the server went
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class DisplayLost : public FaultOnATerminal, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DisplayLost, EndsWithOneLineAndStatusOne) {
  const LossCase& c = GetParam();
  for (int i = 0; i < c.keysFirst; ++i) RunOn(*x_, {"xdotool", "key", "x"});
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(c.keysFirst));

  const auto lost = Clock::now();
  x_->Server().Signal(c.serverSignal);
  if (!c.typedAfter.empty()) program_->Type(c.typedAfter);
  const auto status = program_->Wait(kEndDeadline);
  const auto took = std::chrono::duration<double>(Clock::now() - lost).count();
  ASSERT_TRUE(status) << "still running " << kEndDeadline.count() << " s after the display went\n"
                      << program_->Report();
  std::printf("the program ended %.3f s after the display went\n", took);
  EXPECT_EQ(*status, ExitedWith(1)) << Describe(*status) << "\n" << program_->Report();
  EXPECT_EQ(program_->Stderr(), "nagyito: lost the connection to the display\n");
  EXPECT_EQ(program_->Stdout(), "");
  EXPECT_TRUE(SameMode(program_->Mode(), program_->Original())) << "the terminal's mode was not restored";
}

INSTANTIATE_TEST_SUITE_P(
    Fault, DisplayLost,
    ::testing::Values(LossCase{"ServerEndsOnTheFirstDemonstration", SIGTERM, 0, ""},
                      LossCase{"ServerKilledOnTheThirdDemonstration", SIGKILL, 2, ""},
                      // Waking the event wait from the terminal's reader also writes to the server.
                      LossCase{"KeysTypedInTheTerminalAsItGoes", SIGKILL, 0, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
