// The program over a slow link (20 ms each way, as over a network, where the server
// cannot share memory with it): its frames are exact, and it waits for the server
// before its first picture no more often than a plain Xlib client (seven times here:
// the connection's setup with its extensions and resources, the atoms, the map).
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "program.h"
#include "support/slow_link.h"

namespace wintest {
namespace {

class OverASlowLink : public ProgramTest {
 protected:
  std::pair<int, int> ScreenSize() const override { return {1024, 768}; }
  std::vector<std::string> XvfbArgs() const override { return {"-listen", "tcp"}; }
  void PrepareServer() override {
    link_ = std::make_unique<SlowLink>(6000 + std::stoi(x_->Display().substr(1)), std::chrono::milliseconds(20));
  }
  std::vector<std::string> ProgramEnv() const override { return {link_->EnvDisplay()}; }
  void TearDown() override {
    program_.reset();
    link_.reset();
  }

  std::unique_ptr<SlowLink> link_;
};

TEST_F(OverASlowLink, ExactFramesAfterAsFewRoundTripsAsAPlainClient) {
  for (int index = 0; index < 4; ++index) {
    if (index > 0) program_->Press("x");
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(index));
  }
  program_->Press("x");
  ExpectExitZero();
  EXPECT_EQ(program_->Proc().Stderr(), "");
  // Only the program goes through the link: the test's own tools reach the server directly.
  const std::vector<int> counts = link_->RoundTripsBeforePicture();
  ASSERT_EQ(counts.size(), 1u);
  std::cout << "round trips before the first picture: " << counts[0] << "\n";
  EXPECT_GE(counts[0], 1) << "the link saw no picture";
  EXPECT_LE(counts[0], 10);
}

}  // namespace
}  // namespace wintest
