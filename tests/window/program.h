// The real program on a private X server, driven the way a user would: keys through
// XTEST (xdotool), the window manager's requests through nagyito_xhelper.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "support/process.h"
#include "support/reference.h"
#include "support/screen_check.h"
#include "support/xvfb.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif
#ifndef NAGYITO_XHELPER
#error "NAGYITO_XHELPER must name the helper program"
#endif

namespace wintest {

class Program {
 public:
  // Starts `program` (the build's by default) with `args` on `x` and waits until its
  // window is mapped; throws if not. `env` is applied last (as ProcessOptions says).
  explicit Program(Xvfb& x, std::string program = NAGYITO_PROGRAM, std::vector<std::string> args = {},
                   std::vector<std::string> env = {});

  const std::string& Window() const { return window_; }
  Process& Proc() { return *process_; }
  // A press and release of each X keysym named ("x", "F1", "Shift_L"), in one go:
  // several names, separated by blanks, are typed ahead of the program.
  void Press(const std::string& keysyms);
  // Asks the window to close, as a window manager's close button does.
  void RequestClose();
  std::string Report() { return process_->Report(); }

 private:
  Xvfb& x_;
  std::unique_ptr<Process> process_;
  std::string window_;
};

// A real window manager on `x` (openbox, fluxbox, icewm, xfwm4 or i3), with a home of
// its own so that no user's configuration applies; ready when constructed: it has
// announced itself on the root (with its work area, where it has a panel) and frames
// and maps windows. Throws if it does not come up.
class WindowManager {
 public:
  explicit WindowManager(Xvfb& x, const std::string& name = "openbox");
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  std::filesystem::path home_;
  std::unique_ptr<Process> process_;
};

// Runs a command on `x`'s display to its end and throws unless it exits 0.
std::string RunOn(Xvfb& x, std::vector<std::string> argv);

// One X server and the program on it, for each test; the reference is checked first.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Polls the screen until it shows demonstration `index` (0..3) in `area` (the whole
  // screen by default); a fatal failure when it does not (wrap in ASSERT_NO_FATAL_FAILURE).
  void AwaitDemonstration(int index, std::optional<Rect> area = std::nullopt);
  const std::vector<platform::Surface>& Reference() const { return ReferenceFrames(width_, height_); }
  // Waits for the program to end and expects exit status 0 and nothing written.
  void ExpectExitZero();

  // The X screen's size, and so the program's surface.
  virtual std::pair<int, int> ScreenSize() const { return {640, 480}; }
  // The X screen's depth in bits: 8 is PseudoColor, 30 has 10-bit channels.
  virtual int ScreenDepth() const { return 24; }
  virtual std::vector<std::string> XvfbArgs() const { return {}; }
  // Runs on the server before the program starts.
  virtual void PrepareServer() {}
  // The executable to start, its arguments and its environment beyond the display.
  virtual std::string ProgramPath() const { return NAGYITO_PROGRAM; }
  virtual std::vector<std::string> ProgramArgs() const { return {}; }
  virtual std::vector<std::string> ProgramEnv() const { return {}; }

  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<Program> program_;
  int width_ = 640;
  int height_ = 480;
};

}  // namespace wintest
