// The picture reaches the server over the connection when the server cannot attach
// the memory the program would share with it, as on a display across the network.
// Here the program runs in an IPC namespace of its own, so that the server, in the
// first, finds no such segment and refuses to attach it.
#include <gtest/gtest.h>

#include "program.h"

namespace wintest {
namespace {

bool CanUnshare() {
  const RunResult r = RunToEnd({{"unshare", "--user", "--ipc", "true"}, {}});
  return r.status == ExitedWith(0);
}

class ProgramWithoutSharedMemory : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (!CanUnshare()) GTEST_SKIP() << "no user and IPC namespaces here (unshare --user --ipc)";
    ProgramTest::SetUp();
  }
  int ScreenDepth() const override { return GetParam(); }
  std::string ProgramPath() const override { return "unshare"; }
  std::vector<std::string> ProgramArgs() const override { return {"--user", "--ipc", NAGYITO_PROGRAM}; }
};

TEST_P(ProgramWithoutSharedMemory, ShowsEachDemonstrationThenEnds) {
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "") << "the refused attach must not reach Xlib's error dump";
}

INSTANTIATE_TEST_SUITE_P(Window, ProgramWithoutSharedMemory, ::testing::Values(16, 24),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

}  // namespace
}  // namespace wintest
