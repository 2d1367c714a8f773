#include "support/weston.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/palette.h"
#include "support/reference.h"
#include "support/screen_reader.h"

namespace wintest {
namespace {

std::string Run(const std::string& display, std::vector<std::string> argv) {
  const std::string command = argv[0] + (argv.size() > 1 ? " " + argv[1] : "");
  const RunResult r = RunToEnd({std::move(argv), {"DISPLAY=" + display}});
  if (r.status != ExitedWith(0))
    throw std::runtime_error(command + " failed (" + (r.status ? Describe(*r.status) : "timed out") + "): " + r.err);
  return r.out;
}

bool IsSocket(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string Text(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace

bool Weston::Installed() {
  const char* path = getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/weston").c_str(), X_OK) == 0) return true;
  return false;
}

Weston::Weston(int width, int height, int scale, const std::string& ini) : scale_(scale) {
  std::string folder = (std::filesystem::temp_directory_path() / "nagyito-weston-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");  // mode 0700
  runtime_ = folder;
  try {
    Start(width, height, ini);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
    throw;
  }
}

void Weston::Start(int width, int height, const std::string& extra) {
  const int outW = width * scale_, outH = height * scale_;
  // A column beyond weston's window, for the pointer to come in from: weston follows
  // the pointer only once it has entered its window, and one already inside when the
  // window appears has been seen not to count.
  x_ = std::make_unique<Xvfb>(std::to_string(outW + 1) + "x" + std::to_string(outH) + "x24");
  // weston's own settings but for its animations: the desktop's fade-in at the start
  // would pass for a client's slow first frame, and a closing window's fade-out for
  // one that lingers.
  const std::filesystem::path config = runtime_ / "weston.ini";
  {
    std::ofstream ini(config);
    ini << "[shell]\nstartup-animation=none\nclose-animation=none\n" << extra;
    if (!ini) throw std::runtime_error("cannot write " + config.string());
  }
  ProcessOptions options{
      {"weston", "--config=" + config.string(), "--backend=x11-backend.so", "--socket=" + socket_,
       "--width=" + std::to_string(width), "--height=" + std::to_string(height), "--scale=" + std::to_string(scale_)},
      {x_->EnvDisplay(), "XDG_RUNTIME_DIR=" + runtime_.string(), "XDG_CONFIG_HOME=" + runtime_.string(),
       "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}};
  options.endWithParent = true;
  process_ = std::make_unique<Process>(options);

  const auto deadline = Clock::now() + kPatience;
  auto failed = [&](const std::string& what) {
    return std::runtime_error("weston " + what + ": " + process_->Report());
  };
  auto wait = [&](const std::string& what) {
    if (process_->Poll() || Clock::now() >= deadline) throw failed(what);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  while (!IsSocket(runtime_ / socket_)) wait("did not listen");
  for (;;) {
    const RunResult found =
        RunToEnd({{"xdotool", "search", "--onlyvisible", "--classname", "^weston"}, {x_->EnvDisplay()}});
    if (found.status == ExitedWith(0) && !found.out.empty()) {
      window_ = found.out.substr(0, found.out.find('\n'));
      break;
    }
    wait("showed no window");
  }
  // Keys go to the X focus; with no window manager it is set here, once.
  Run(x_->Display(), {"xdotool", "windowfocus", "--sync", window_});
  // The shell's panel along the top, so that a client maximized now gets the room
  // below it and keeps it. The background comes first, and it is not black either:
  // the panel is told by being much darker than the background below it (weston's
  // own colours, 32 pixels a scale step high). A client maximized before the panel
  // is there gets the whole output and keeps it.
  const auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
  for (;;) {
    const Image out = Screenshot(x_->Display(), window_);
    if (out.width == outW && out.height == outH) {
      const int panel = brightness(out.At(outW / 2, 1)), below = brightness(out.At(outW / 2, 40 * scale_));
      if (panel > 0 && 2 * panel < below) break;
    }
    wait("drew no panel");
  }
  // weston draws its cursor, at (100, 100) until the pointer moves: over the panel's
  // empty middle it hides nothing of a client.
  Run(x_->Display(), {"xdotool", "mousemove", std::to_string(outW), std::to_string(outH / 2), "mousemove",
                      std::to_string(outW / 2), "1"});
}

Weston::~Weston() {
  process_.reset();
  x_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_, ignored);
}

std::vector<std::string> Weston::ClientEnv() const {
  // The scale is the output's, not one the test's own environment asks for.
  return {"DISPLAY", "WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.string(), "NAGYITO_BACKEND",
          "NAGYITO_SCALE"};
}

void Weston::Press(const std::string& keysyms) {
  std::vector<std::string> argv = {"xdotool", "key"};
  std::istringstream names(keysyms);
  for (std::string name; names >> name;) argv.push_back(name);
  Run(x_->Display(), argv);
}

void Weston::Hold(const std::string& keysym) { Run(x_->Display(), {"xdotool", "keydown", keysym}); }

void Weston::Release(const std::string& keysym) { Run(x_->Display(), {"xdotool", "keyup", keysym}); }

void Weston::Point(int x, int y) {
  Run(x_->Display(), {"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
}

void Weston::Click(int times) {
  Run(x_->Display(), {"xdotool", "click", "--repeat", std::to_string(times), "--delay", "80", "1"});
}

ScreenWait Weston::AwaitOutput(const ScreenCheck& check, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  ScreenWait wait;
  for (;;) {
    wait.last = Screenshot(x_->Display(), window_);
    wait.why = check(wait.last);
    if (wait.why.empty()) {
      wait.ok = true;
      return wait;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // fine enough to time the first frame
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string(test != nullptr ? test->name() : "weston") + ".ppm";
  for (char& c : file)
    if (c == '/') c = '_';
  file = (std::filesystem::temp_directory_path() / file).string();
  WritePpm(file, wait.last);
  wait.why += " (weston's output saved as " + file + ")";
  return wait;
}

ScreenCheck ShowsMaximized(int index, int scale) {
  return [index, scale](const Image& out) -> std::string {
    if (out.width % scale != 0 || out.height % scale != 0) return "the output is not a whole number of scale steps";
    const int width = out.width / scale;
    // The frame's colour, the same at any height; a client area showing anything else
    // at the corner is not the frame yet, and needs no reference of a made-up size.
    const Rgb frame = AsShown(platform::DefaultPalette()[ReferenceFrames(width, out.height / scale)[index].At(0, 0)],
                              out.channelBits);
    const int bottom = out.height - 1;
    if (out.At(0, bottom) != frame) return "no frame at the output's bottom-left corner: " + Text(out.At(0, bottom));
    int top = bottom;
    while (top > 0 && out.At(0, top - 1) == frame) --top;
    if ((out.height - top) % scale != 0) return "the surface's top edge is not on a scale step";
    const int height = (out.height - top) / scale;
    const platform::Surface& surface = ReferenceFrames(width, height)[index];
    std::array<Rgb, 256> shown;
    for (int i = 0; i < 256; ++i) shown[i] = AsShown(platform::DefaultPalette()[i], out.channelBits);
    std::ostringstream first;
    long differing = 0;
    for (int y = top; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const Rgb want = shown[surface.At(x / scale, (y - top) / scale)];
        if (out.At(x, y) == want) continue;
        if (++differing <= 5)
          first << " (" << x << "," << y << "): " << Text(out.At(x, y)) << " instead of " << Text(want) << ";";
      }
    if (differing == 0) return "";
    return "a surface of " + std::to_string(width) + "x" + std::to_string(height) + " from output row " +
           std::to_string(top) + ": " + std::to_string(differing) + " pixels differ," + first.str();
  };
}

}  // namespace wintest
