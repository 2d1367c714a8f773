// The installed program (the one NAGYITO_INSTALLED_PROGRAM names, as tools/package_test.sh
// sets it) through one whole run, against what this tree's code renders in memory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program.h"

namespace wintest {
namespace {

class InstalledProgram : public ProgramTest {
 protected:
  void SetUp() override {
    const char* installed = std::getenv("NAGYITO_INSTALLED_PROGRAM");
    if (installed == nullptr || *installed == '\0')
      GTEST_SKIP() << "NAGYITO_INSTALLED_PROGRAM is not set: no installed program to test "
                      "(tools/package_test.sh builds, installs and tests the package)";
    installed_ = installed;
    ProgramTest::SetUp();
  }
  std::string ProgramPath() const override { return installed_; }

  std::string installed_;
};

TEST_F(InstalledProgram, ShowsTheReferenceInEachDemonstrationThenEndsWithZero) {
  EXPECT_EQ(RunOn(*x_, {NAGYITO_XHELPER, "describe", program_->Window()}), "0 0 640 480\nNagyító program\n");
  for (int demonstration = 0; demonstration < 4; ++demonstration) {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(demonstration));
    program_->Press("x");
  }
  ExpectExitZero();
}

}  // namespace
}  // namespace wintest
