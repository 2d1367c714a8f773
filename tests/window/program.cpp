// The reference uses the headless screen with a script of four typed keys, so the
// in-memory run goes through the same four demonstrations as the real one.
#include "program.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "app/futtatas.h"
#include "platform/graph.h"
#include "platform/screen_headless.h"

namespace wintest {

const std::vector<platform::Surface>& ReferenceFrames() {
  static const std::vector<platform::Surface> frames = [] {
    std::vector<platform::Surface> shown;
    platform::SetScreenOpener([&shown] {
      auto screen = std::make_unique<platform::HeadlessScreen>(
          640, 480, std::vector<platform::ScreenEvent>(4, platform::TextInput{U'x'}));
      screen->onPresent = [&shown](const platform::Surface& frame) { shown.push_back(frame); };
      return screen;
    });
    Futtatas();
    platform::SetScreenOpener(nullptr);
    return shown;
  }();
  return frames;
}

std::string RunOn(Xvfb& x, std::vector<std::string> argv) {
  const std::string command = argv[0] + (argv.size() > 1 ? " " + argv[1] : "");
  const RunResult r = RunToEnd({std::move(argv), {x.EnvDisplay()}});
  if (r.status != ExitedWith(0))
    throw std::runtime_error(command + " failed (" + (r.status ? Describe(*r.status) : "timed out") + "): " + r.err);
  return r.out;
}

Program::Program(Xvfb& x) : x_(x) {
  // No WAYLAND_DISPLAY or SDL_VIDEODRIVER: the program is to find the X server.
  process_ = std::make_unique<Process>(
      ProcessOptions{{NAGYITO_PROGRAM}, {x.EnvDisplay(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const RunResult found = RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {x.EnvDisplay()}});
    if (found.status == ExitedWith(0) && !found.out.empty()) {
      window_ = found.out.substr(0, found.out.find('\n'));
      break;
    }
    if (process_->Poll() || Clock::now() >= deadline)
      throw std::runtime_error("the program's window did not appear on " + x.Display() + ": " + process_->Report() +
                               "\n--- the X server: " + x.Server().Report());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SDL gives its window the input focus when mapping it (there is no window manager
  // to do it), so XTEST key events reach it. The pointer goes over it as well, so the
  // keys would still arrive if the focus fell back to PointerRoot.
  RunOn(x_, {"xdotool", "mousemove", "5", "5"});
}

void Program::Press(const std::string& keysyms) {
  std::vector<std::string> argv = {"xdotool", "key"};
  for (std::size_t at = 0; at < keysyms.size();) {
    const std::size_t end = std::min(keysyms.find(' ', at), keysyms.size());
    if (end > at) argv.push_back(keysyms.substr(at, end - at));
    at = end + 1;
  }
  RunOn(x_, argv);
}

void Program::RequestClose() { RunOn(x_, {NAGYITO_XHELPER, "close", window_}); }

void ProgramTest::SetUp() {
  ASSERT_EQ(ReferenceFrames().size(), 4u) << "the in-memory run shows one frame per demonstration";
  x_ = std::make_unique<Xvfb>("640x480x24", XvfbArgs());
  PrepareServer();
  program_ = std::make_unique<Program>(*x_);
}

void ProgramTest::AwaitDemonstration(int index, Rect area) {
  const ScreenWait wait = AwaitScreen(x_->Display(), ShowsSurface(ReferenceFrames()[index], area));
  ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
}

void ProgramTest::ExpectExitZero() {
  const auto status = program_->Proc().Wait(kPatience);
  ASSERT_TRUE(status) << "the program did not end\n" << program_->Report();
  EXPECT_EQ(*status, ExitedWith(0)) << Describe(*status) << "\n" << program_->Report();
  EXPECT_EQ(program_->Proc().Stdout(), "") << "the console line belongs only to a failed start";
}

}  // namespace wintest
