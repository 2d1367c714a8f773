#include "program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace wintest {

std::string RunOn(Xvfb& x, std::vector<std::string> argv) {
  // Built before argv is moved into RunToEnd below; argv must hold at least the command's name.
  const std::string command = argv[0] + (argv.size() > 1 ? " " + argv[1] : "");
  const RunResult r = RunToEnd({std::move(argv), {x.EnvDisplay()}});
  // A run that timed out has no status, which compares unequal to any exit status, so it throws
  // too.
  if (r.status != ExitedWith(0))
    throw std::runtime_error(command + " failed (" + (r.status ? Describe(*r.status) : "timed out") + "): " + r.err);
  return r.out;
}

WindowManager::WindowManager(Xvfb& x, const std::string& name) {
  static int count = 0;
  home_ = std::filesystem::temp_directory_path() /
          ("nagyito-wm-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(home_);
  std::vector<std::string> argv = {name};
  std::vector<std::string> env = {x.EnvDisplay(), "HOME=" + home_.string(), "XDG_CONFIG_HOME=" + home_.string()};
  // Root properties it sets once it is ready for windows.
  std::vector<std::string> announced = {"_NET_SUPPORTING_WM_CHECK"};
  if (name == "openbox") {
    argv.push_back("--sm-disable");
  } else if (name == "fluxbox") {
    announced.push_back("_NET_WORKAREA");  // its toolbar's, set a moment after the check
    // Its wallpaper helper, finding no program to set one with, pops up a message
    // window at a moment of its own, which can keep the program's window from being
    // maximized; a setter that does nothing keeps it quiet.
    env.emplace_back("wpsetters=true");
  } else if (name == "icewm") {
    // Its task bar comes and changes the work area whenever it is ready: without it
    // the area stands from the start.
    std::filesystem::create_directories(home_ / ".icewm");
    std::ofstream(home_ / ".icewm" / "preferences") << "ShowTaskBar=0\n";
  } else if (name == "xfwm4") {
    argv.insert(argv.end(), {"--compositor=off", "--sm-client-disable"});
  } else if (name == "i3") {
    // Without the version line i3 converts the file and starts a bar as well.
    std::ofstream(home_ / "i3.conf") << "# i3 config file (v4)\nfont pango:monospace 8\n";
    argv.insert(argv.end(), {"-c", (home_ / "i3.conf").string()});
  }
  process_ = std::make_unique<Process>(ProcessOptions{argv, env});
  std::vector<std::string> await = {NAGYITO_XHELPER, "await-root"};
  await.insert(await.end(), announced.begin(), announced.end());
  for (const auto& command : {await, std::vector<std::string>{NAGYITO_XHELPER, "await-wm"}}) {
    const RunResult ready = RunToEnd({command, {x.EnvDisplay()}}, 2 * kPatience);
    if (ready.status != ExitedWith(0))
      throw std::runtime_error("no window manager " + name + ": " + ready.err + process_->Report());
  }
}

WindowManager::~WindowManager() {
  // The process goes first, because its home directory is deleted next.
  process_.reset();
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

Program::Program(Xvfb& x, std::string program, std::vector<std::string> args, std::vector<std::string> env) : x_(x) {
  // No WAYLAND_DISPLAY or NAGYITO_BACKEND: the program is to find the X server; and no
  // NAGYITO_SCALE from the test's own environment.
  args.insert(args.begin(), std::move(program));
  std::vector<std::string> environment = {x.EnvDisplay(), "WAYLAND_DISPLAY", "NAGYITO_BACKEND", "NAGYITO_SCALE"};
  // Coming last, a test's "NAGYITO_SCALE=2" wins over the bare name above, which only clears the
  // variable.
  environment.insert(environment.end(), env.begin(), env.end());
  process_ = std::make_unique<Process>(ProcessOptions{std::move(args), std::move(environment)});
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const RunResult found = RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {x.EnvDisplay()}});
    if (found.status == ExitedWith(0) && !found.out.empty()) {
      // xdotool prints one window id a line; the first is kept.
      window_ = found.out.substr(0, found.out.find('\n'));
      break;
    }
    // Checked after the search, so a program that has ended fails at once instead of using up the
    // deadline.
    if (process_->Poll() || Clock::now() >= deadline)
      throw std::runtime_error("the program's window did not appear on " + x.Display() + ": " + process_->Report() +
                               "\n--- the X server: " + x.Server().Report());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The program gives its window the input focus once it is mapped (there is no window manager
  // to do it), so XTEST key events reach it. The pointer goes over it as well, so the
  // keys would still arrive if the focus fell back to PointerRoot.
  RunOn(x_, {"xdotool", "mousemove", "5", "5"});
}

void Program::Press(const std::string& keysyms) {
  std::vector<std::string> argv = {"xdotool", "key"};
  for (std::size_t at = 0; at < keysyms.size();) {
    // For "x x", find gives 1, then npos, which min cuts to the size 3; at becomes 4 and the loop
    // ends. Doubled blanks give end == at and add nothing.
    const std::size_t end = std::min(keysyms.find(' ', at), keysyms.size());
    if (end > at) argv.push_back(keysyms.substr(at, end - at));
    at = end + 1;
  }
  RunOn(x_, argv);
}

void Program::RequestClose() { RunOn(x_, {NAGYITO_XHELPER, "close", window_}); }

void ProgramTest::SetUp() {
  // Must come first: Reference() renders for width_ and height_.
  std::tie(width_, height_) = ScreenSize();
  ASSERT_EQ(Reference().size(), 4u) << "the in-memory run shows one frame per demonstration";
  x_ = std::make_unique<Xvfb>(
      std::to_string(width_) + "x" + std::to_string(height_) + "x" + std::to_string(ScreenDepth()), XvfbArgs());
  PrepareServer();
  program_ = std::make_unique<Program>(*x_, ProgramPath(), ProgramArgs(), ProgramEnv());
}

void ProgramTest::AwaitDemonstration(int index, std::optional<Rect> area) {
  const platform::Surface& frame = Reference()[index];
  const ScreenWait wait = AwaitScreen(x_->Display(), area ? ShowsSurface(frame, *area) : ShowsSurface(frame));
  ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << program_->Report();
}

void ProgramTest::ExpectExitZero() {
  const auto status = program_->Proc().Wait(kPatience);
  ASSERT_TRUE(status) << "the program did not end\n" << program_->Report();
  EXPECT_EQ(*status, ExitedWith(0)) << Describe(*status) << "\n" << program_->Report();
  EXPECT_EQ(program_->Proc().Stdout(), "") << "the console line belongs only to a failed start";
}

}  // namespace wintest
