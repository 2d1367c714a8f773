// A private X server and the program on a terminal, for the cases that end it in a
// known state: no hang, no crash, the terminal as it was.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <memory>

#include "program.h"
#include "terminal_program.h"

namespace wintest {

// The program waiting in its first demonstration.
class FaultOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ReferenceFrames().size(), 4u);
    x_ = std::make_unique<Xvfb>();
    program_ = std::make_unique<TerminalProgram>(*x_);
    ASSERT_NE(program_->Original().c_lflag & ICANON, 0U) << "the terminal must start line-buffered";
    ASSERT_NE(program_->Original().c_lflag & ECHO, 0U);
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    // Raw by now, so the restore checked at the end undoes something.
    const termios raw = program_->Mode();
    ASSERT_EQ(raw.c_lflag & (ICANON | ECHO), 0U) << "the program did not take the terminal";
  }

  void AwaitDemonstration(int index) {
    const ScreenWait wait = AwaitScreen(x_->Display(), ShowsSurface(ReferenceFrames()[index]));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
  }

  // Waits for the end and checks the status and that the terminal is as it was.
  void ExpectEnd(const ExitStatus& expected) {
    const auto status = program_->Wait(kPatience);
    ASSERT_TRUE(status) << "the program did not end\n" << program_->Report();
    EXPECT_EQ(*status, expected) << Describe(*status) << "\n" << program_->Report();
    EXPECT_TRUE(SameMode(program_->Mode(), program_->Original())) << "the terminal's mode was not restored";
  }

  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<TerminalProgram> program_;
};

}  // namespace wintest
