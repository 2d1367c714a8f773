/*
 * Runs a headless sway in a temporary folder of its own, sends it keys and compares what its
 * output shows with the reference frames. The constructor makes the folder, and Start writes the
 * config, launches sway and waits first for its two sockets, then for a picture of the configured
 * size. The socket names found there serve the later calls: one for the keyboard and Wayland
 * clients such as grim, the other for swaymsg. AwaitOutput takes screenshots until a check accepts
 * one; ShowsInContent builds such a check, which asks ProgramContent where the window is each
 * time.
 */
#include "support/sway.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/palette.h"
#include "support/reference.h"

namespace wintest {
namespace {

// sway will not run as root: as root, the tests run it as this user.
constexpr uid_t kUnprivileged = 65534;
constexpr char kAppId[] = "io.github.nagyito.Nagyito";

// Empty PATH entries are passed over, and an unset PATH finds nothing.
bool OnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// A binary PPM (P6, 8 bits a channel) as grim writes it.
Image ParsePpm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  // Exactly one whitespace byte stands between the header and the pixels. Skipping more would eat
  // pixels whose values happen to be whitespace characters.
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0 || most != 255) throw std::runtime_error("grim wrote no PPM");
  // For the header "P6", "640 480", "255" on three lines this is 15, so the data must hold 15 +
  // 921600 bytes. The 3ull below keeps that product from overflowing an int.
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  if (data.size() < start + 3ull * width * height) throw std::runtime_error("grim's PPM is short");
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start + 3 * i);
    image.pixels[i] = {p[0], p[1], p[2]};
  }
  return image;
}

// Searches depth first, a node's tiled children before its floating ones. A node without an app_id
// compares as null and does not match. The result points into the tree passed in, so it is valid
// only while that tree lives.
const nlohmann::json* FindApp(const nlohmann::json& node) {
  if (node.value("app_id", nlohmann::json()) == kAppId) return &node;
  for (const char* list : {"nodes", "floating_nodes"})
    if (node.contains(list))
      for (const auto& child : node[list])
        if (const auto* found = FindApp(child)) return found;
  return nullptr;
}

}  // namespace

bool Sway::Installed() { return OnPath("sway") && OnPath("swaymsg") && OnPath("grim"); }

Sway::Sway(int width, int height, int scale, const std::string& config) {
  // mkdtemp writes the final name over the X's, so it needs this writable string.
  std::string folder = (std::filesystem::temp_directory_path() / "nagyito-sway-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");  // mode 0700
  runtime_ = folder;
  try {
    Start(width, height, scale, config);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the folder has to be removed here.
    // The keyboard and the process go first, as they use the sockets in it.
    keyboard_.reset();
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
    throw;
  }
}

void Sway::Start(int width, int height, int scale, const std::string& config) {
  const bool root = geteuid() == 0;
  // The folder belongs to root with mode 0700; without the change of owner, sway could neither
  // enter it nor create its sockets.
  if (root && chown(runtime_.c_str(), kUnprivileged, kUnprivileged) != 0)
    throw std::runtime_error("cannot hand the runtime folder to the unprivileged user");
  const std::filesystem::path file = runtime_ / "config";
  {
    // The inner block closes the file, and so writes it out, before sway starts and reads it.
    std::ofstream out(file);
    out << "xwayland disable\noutput HEADLESS-1 resolution " << width << "x" << height << " scale " << scale << "\n"
        << config;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  // Set up before sway starts, so that no socket can appear unnoticed. Being non-blocking, it lets
  // the read loop below end once the events are drained.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, runtime_.c_str(), IN_CREATE) < 0) {
    if (watch >= 0) close(watch);
    throw std::runtime_error("cannot watch the runtime folder");
  }
  std::vector<std::string> argv = {"sway", "-c", file.string()};
  if (root) {
    const std::string id = std::to_string(kUnprivileged);
    // Put in front of the command: setpriv takes on the user and group and drops the extra groups,
    // then runs sway.
    argv.insert(argv.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
  }
  ProcessOptions options{argv,
                         {"XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + runtime_.string(),
                          "XDG_CONFIG_HOME=" + runtime_.string(), "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                          "WLR_RENDERER=pixman", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK"}};
  options.endWithParent = true;
  process_ = std::make_unique<Process>(options);

  // One deadline for both waits below: time spent on the sockets is gone for the first picture.
  const auto deadline = Clock::now() + kPatience;
  const auto failed = [&](const std::string& what) {
    close(watch);
    return std::runtime_error("sway " + what + ": " + process_->Report());
  };
  // Its two sockets, as they appear.
  const auto look = [&](const std::string& name) {
    // The dot tells the socket from its lock file: "wayland-1" is taken, "wayland-1.lock" is not.
    if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) socket_ = name;
    if (name.rfind("sway-ipc.", 0) == 0) ipc_ = name;
  };
  for (const auto& entry : std::filesystem::directory_iterator(runtime_)) look(entry.path().filename().string());
  while (socket_.empty() || ipc_.empty()) {
    if (process_->Poll() || Clock::now() >= deadline) throw failed("did not listen");
    pollfd fd = {watch, POLLIN, 0};
    poll(&fd, 1, 100);  // the bound only for sway's death, which the folder does not show
    // One read can return several events packed together, and they are read in place, hence the
    // alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) look(event->name);
        // Each event is a fixed part followed by len bytes of padded name: 16 + 16 bytes put the
        // next one 32 further on.
        at += sizeof(inotify_event) + event->len;
      }
  }
  close(watch);
  // The keyboard connects to the Wayland socket, so it has to wait until the loop above has found
  // its name.
  keyboard_ = std::make_unique<VirtualKeyboard>((runtime_ / socket_).string());
  // The output has its size once it has been drawn.
  for (;;) {
    try {
      const Image out = Screenshot();
      if (out.width == width && out.height == height) break;
    } catch (const std::runtime_error&) {
      // Not yet an output to read.
    }
    if (process_->Poll() || Clock::now() >= deadline) throw failed("drew no output");
  }
}

Sway::~Sway() {
  // Same order as after a failed start. The error_code form keeps a failed removal from throwing
  // out of the destructor.
  keyboard_.reset();
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_, ignored);
}

std::vector<std::string> Sway::ClientEnv() const {
  // WAYLAND_DISPLAY holds a bare socket name, which clients look up in XDG_RUNTIME_DIR, so the two
  // must be passed together.
  return {"DISPLAY",
          "WAYLAND_DISPLAY=" + socket_,
          "XDG_RUNTIME_DIR=" + runtime_.string(),
          "WAYLAND_SOCKET",
          "NAGYITO_BACKEND",
          "NAGYITO_SCALE"};
}

void Sway::Press(const std::string& keysyms) { keyboard_->Press(keysyms); }

std::string Sway::Message(const std::vector<std::string>& args) {
  // Naming the socket with -s makes swaymsg talk to this sway, not to another one running on the
  // machine.
  std::vector<std::string> argv = {"swaymsg", "-s", (runtime_ / ipc_).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const RunResult r = RunToEnd({argv, {"XDG_RUNTIME_DIR=" + runtime_.string()}});
  if (r.status != ExitedWith(0)) throw std::runtime_error("swaymsg failed: " + r.out + r.err);
  return r.out;
}

Image Sway::Screenshot() {
  const RunResult r = RunToEnd({{"grim", "-t", "ppm", "-"}, ClientEnv()});
  if (r.status != ExitedWith(0)) throw std::runtime_error("grim failed: " + r.err);
  return ParsePpm(r.out);
}

ScreenWait Sway::AwaitOutput(const ScreenCheck& check, Clock::duration timeout) {
  // The deadline is looked at only after a check has failed, so even a timeout of zero gets one
  // screenshot. Nothing sleeps between rounds; running grim sets the pace.
  const auto deadline = Clock::now() + timeout;
  ScreenWait wait;
  for (;;) {
    wait.last = Screenshot();
    wait.why = check(wait.last);
    if (wait.why.empty()) {
      wait.ok = true;
      return wait;
    }
    if (Clock::now() >= deadline) break;
  }
  // Null outside a running test, where the file is named after sway instead.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test != nullptr ? test->name() : "sway") + ".ppm";
  // A parameterized test's name has a slash, which would be read as a folder: "Shows/0.ppm"
  // becomes "Shows_0.ppm".
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  WritePpm(path, wait.last);
  wait.why += " (sway's output saved as " + path + ")";
  return wait;
}

std::optional<Sway::Content> Sway::ProgramContent() {
  // Must outlive app, which points into it.
  const nlohmann::json tree = nlohmann::json::parse(Message({"-t", "get_tree"}));
  const nlohmann::json* app = FindApp(tree);
  if (app == nullptr) return std::nullopt;
  int scale = 1;
  for (const auto& output : nlohmann::json::parse(Message({"-t", "get_outputs"})))
    if (output.value("name", "") == "HEADLESS-1") scale = static_cast<int>(output.value("scale", 1.0));
  const auto& rect = (*app)["rect"];
  const auto& inner = (*app)["window_rect"];
  // window_rect is relative to rect, and both are in sway's logical units. With rect at 0, inner x
  // 2, width 316 and scale 2, x is 4 and w is 632, so the inclusive right edge is 635.
  const int x = (rect["x"].get<int>() + inner["x"].get<int>()) * scale;
  const int y = (rect["y"].get<int>() + inner["y"].get<int>()) * scale;
  const int w = inner["width"].get<int>() * scale, h = inner["height"].get<int>() * scale;
  return Content{{x, y, x + w - 1, y + h - 1}, scale};
}

ScreenCheck ShowsInContent(Sway& sway, int index, int pixel, int surfaceWidth, int surfaceHeight) {
  // Holds sway by reference, so the Sway must outlive the check. The window's place is asked for
  // on each call, as it may still move or change size between screenshots.
  return [&sway, index, pixel, surfaceWidth, surfaceHeight](const Image& out) -> std::string {
    const std::optional<Sway::Content> content = sway.ProgramContent();
    if (!content) return "no window of the program's";
    const Rect a = content->area;
    const int areaW = a.x2 - a.x1 + 1, areaH = a.y2 - a.y1 + 1;
    // A surface size of 0 means as many whole pixels as fit: an area 650 wide at 3 times gives
    // 216, which covers 648 columns and leaves 2 that must be black.
    const int w = surfaceWidth != 0 ? surfaceWidth : areaW / pixel,
              h = surfaceHeight != 0 ? surfaceHeight : areaH / pixel;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Has to come before the comparison, because Image::At does not check its range.
    if (a.x1 < 0 || a.y1 < 0 || a.x2 >= out.width || a.y2 >= out.height) return "the content area is off the output";
    if (w * pixel > areaW || h * pixel > areaH)
      return "a surface of " + size + " shown " + std::to_string(pixel) + " times is larger than the content area";
    const platform::Surface& surface = ReferenceFrames(w, h)[index];
    std::array<Rgb, 256> shown;
    for (int i = 0; i < 256; ++i) shown[i] = AsShown(platform::DefaultPalette()[i], out.channelBits);
    const Rgb black{0, 0, 0};
    std::ostringstream first;
    long differing = 0;
    for (int y = 0; y < areaH; ++y)
      for (int x = 0; x < areaW; ++x) {
        // Each surface pixel covers a block of the output: at 3 times, column 7 shows surface
        // column 2. Beyond the surface, black is expected.
        const bool on = x < w * pixel && y < h * pixel;
        const Rgb want = on ? shown[surface.At(x / pixel, y / pixel)] : black;
        const Rgb got = out.At(a.x1 + x, a.y1 + y);
        if (got == want) continue;
        // Every difference is counted, but only the first five are listed, to keep the message
        // short.
        if (++differing <= 5)
          first << " (" << x << "," << y << "): (" << int{got.r} << "," << int{got.g} << "," << int{got.b} << ");";
      }
    // An empty answer is what AwaitOutput takes as success.
    if (differing == 0) return "";
    return "a surface of " + size + " in the content area at (" + std::to_string(a.x1) + "," + std::to_string(a.y1) +
           "), " + std::to_string(areaW) + "x" + std::to_string(areaH) + ": " + std::to_string(differing) +
           " pixels differ," + first.str();
  };
}

}  // namespace wintest
