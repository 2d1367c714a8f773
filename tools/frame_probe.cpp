// nagyito_frame_probe: runs the program on $DISPLAY as a user meets it and times what
// the user sees: start to first complete frame, key to next complete frame, CPU and
// wake-ups while it waits for a key, peak memory. tools/measure_window.sh drives it.
//   nagyito_frame_probe PROGRAM [RUNS [WAIT_SECONDS [SCALE]]]
// With SCALE the program runs with --scale SCALE, and the frames are expected magnified.
#include <dirent.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/frames.h"
#include "app/globalisok.h"
#include "app/inic.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/palette.h"
#include "support/process.h"

// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::Rgb;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr auto kPatience = std::chrono::seconds(10);

// One frame the program shows, and the pixel that tells it has arrived.
struct Frame {
  platform::Surface surface;
  int tellX = 0, tellY = 0;
  Rgb tellColor{};
};

// The four frames as the window tests' reference draws them, each with its telling
// pixel: the last one drawn that differs in colour from the frame before (the first
// frame: from the black screen). The panels draw in order and window 7's edge image
// comes last, so this pixel lies in its bottom rows: with the pixel there, all drawing
// that changes the screen is done, and since the upload runs top to bottom, so is
// nearly all of the upload. The whole screen is compared with the frame afterwards,
// outside the timing, to make sure.
// Screen coordinates: the telling pixel is the bottom-right one of its magnified block.
std::vector<Frame> ReferenceFrames(int screenWidth, int screenHeight, int scale) {
  const int width = screenWidth / scale, height = screenHeight / scale;
  std::vector<std::size_t> tells;
  std::vector<Frame> frames;
  for (platform::Surface& surface : RenderFrames(width, height, &tells)) {
    const std::size_t tell = tells[frames.size()];
    if (tell == kNoPixel) {
      std::fprintf(stderr, "frame %zu changes no pixel\n", frames.size() + 1);
      std::exit(2);
    }
    const Rgb color = platform::DefaultPalette()[surface.pixels[tell]];
    frames.push_back({std::move(surface), static_cast<int>(tell % static_cast<std::size_t>(width)) * scale + scale - 1,
                      static_cast<int>(tell / static_cast<std::size_t>(width)) * scale + scale - 1, color});
  }
  // The layout's windows in this process too, to name where the telling pixels lie.
  OpenHeadless(width, height);
  Inic();
  platform::CloseGraph();
  return frames;
}

// Which of the layout's windows holds (x, y), 0 for none.
int WindowAt(int x, int y) {
  for (int i = 1; i <= 7; ++i)
    if (x >= A[i].BF.X && x <= A[i].JA.X && y >= A[i].BF.Y && y <= A[i].JA.Y) return i;
  return 0;
}

class Root {
 public:
  explicit Root(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    masks_[0] = visual->red_mask;
    masks_[1] = visual->green_mask;
    masks_[2] = visual->blue_mask;
  }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  // One round trip to the server.
  Rgb Pixel(int x, int y) {
    XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    const Rgb c = Decode(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return c;
  }

  // How many pixels of the whole screen differ from `frame` magnified `scale` times,
  // with the strip left over black.
  long Differing(const platform::Surface& frame, int scale) {
    XImage* image = XGetImage(display_, root_, 0, 0, Width(), Height(), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long differing = 0;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        const bool inside = x / scale < frame.width && y / scale < frame.height;
        const Rgb want = inside ? platform::DefaultPalette()[frame.At(x / scale, y / scale)] : Rgb{0, 0, 0};
        differing += Decode(XGetPixel(image, x, y)) != want;
      }
    XDestroyImage(image);
    return differing;
  }

  void PressAndRelease(KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }

 private:
  // Each channel's top bits are in its mask; narrower channels are scaled up.
  Rgb Decode(unsigned long pixel) const {
    std::uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
      unsigned long mask = masks_[i];
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      const unsigned long value = (pixel >> shift) & mask;
      c[i] = static_cast<std::uint8_t>(mask == 0 ? 0 : value * 255 / mask);
    }
    return {c[0], c[1], c[2]};
  }

  Display* display_;
  Window root_;
  unsigned long masks_[3];
};

// Polls the telling pixel until it shows; returns when it did, or nothing after kPatience.
// `polls` counts the round trips.
std::optional<Clock::time_point> AwaitTell(Root& screen, const Frame& frame, Clock::time_point from, long& polls) {
  for (;;) {
    ++polls;
    if (screen.Pixel(frame.tellX, frame.tellY) == frame.tellColor) return Clock::now();
    if (Clock::now() - from > kPatience) return std::nullopt;
  }
}

// The process's CPU time to the nanosecond (its CPU-time clock, not /proc's 10 ms
// ticks), and voluntary context switches summed over its threads.
struct Usage {
  long long cpuNs = 0;
  long long wakeUps = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  clockid_t clock;
  timespec cpu{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &cpu) == 0)
    usage.cpuNs = cpu.tv_sec * 1000000000LL + cpu.tv_nsec;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return usage;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeUps += std::atoll(line.c_str() + 24);
  }
  closedir(dir);
  return usage;
}

struct RunResult {
  double firstMs = 0;
  std::vector<double> keyMs;
  double startCpuSeconds = 0;  // up to the first frame
  double waitCpuSeconds = 0;
  long long waitWakeUps = 0;
  long peakKiB = 0;
  int status = -1;
  long polls = 0;
  double pollingMs = 0;
  int incomplete = 0;  // frames whose telling pixel came before the rest
};

// Each surface pixel is shown as scale x scale screen pixels (the program's --scale).
int scale = 1;

// Waits for the frame's telling pixel, then checks the whole screen; false on a timeout.
bool AwaitFrame(Root& screen, const Frame& frame, Clock::time_point from, RunResult& r, double& ms) {
  long polls = 0;
  const auto seen = AwaitTell(screen, frame, from, polls);
  if (!seen) return false;
  ms = Ms(*seen - from);
  r.polls += polls;
  r.pollingMs += ms;
  if (screen.Differing(frame.surface, scale) == 0) return true;
  ++r.incomplete;
  while (screen.Differing(frame.surface, scale) != 0)
    if (Clock::now() - *seen > kPatience) return false;
  return true;
}

std::optional<RunResult> Run(Root& screen, const std::vector<Frame>& frames, const char* program, int waitSeconds) {
  RunResult r;
  const auto started = Clock::now();
  std::optional<wintest::Process> process;
  try {
    std::vector<std::string> argv{program};
    if (scale != 1) argv.insert(argv.end(), {"--scale", std::to_string(scale)});
    process.emplace(wintest::ProcessOptions{argv});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return std::nullopt;
  }
  const pid_t pid = process->Pid();
  auto fail = [&](const char* why) {
    process->Signal(SIGKILL);
    std::fprintf(stderr, "%s\n%s\n", why, process->Report().c_str());
    return std::nullopt;
  };
  if (!AwaitFrame(screen, frames[0], started, r, r.firstMs)) return fail("the first frame did not come");

  r.startCpuSeconds = static_cast<double>(UsageOf(pid).cpuNs) / 1e9;
  // The pointer over the window, in case the focus follows it; then let it settle.
  screen.MovePointer(screen.Width() / 2, screen.Height() / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Usage before = UsageOf(pid);
  std::this_thread::sleep_for(std::chrono::seconds(waitSeconds));
  const Usage after = UsageOf(pid);
  r.waitCpuSeconds = static_cast<double>(after.cpuNs - before.cpuNs) / 1e9;
  r.waitWakeUps = after.wakeUps - before.wakeUps;

  for (std::size_t k = 1; k < frames.size(); ++k) {
    const auto pressed = Clock::now();
    screen.PressAndRelease(XK_x);
    double ms = 0;
    if (!AwaitFrame(screen, frames[k], pressed, r, ms)) return fail("a key brought no next frame");
    r.keyMs.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // waiting again, as after a user's key
  }
  screen.PressAndRelease(XK_x);  // the last key ends the program
  const std::optional<wintest::ExitStatus> status = process->Wait(kPatience);
  if (!status) return fail("the program did not end after its last key");
  if (const std::string err = process->Stderr(); !err.empty()) std::fputs(err.c_str(), stderr);
  r.peakKiB = process->PeakKiB();
  r.status = status->exited ? status->code : 128 + status->code;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: nagyito_frame_probe PROGRAM [RUNS [WAIT_SECONDS [SCALE]]]\n", stderr);
    return 2;
  }
  const char* program = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const int waitSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
  scale = argc > 4 ? std::atoi(argv[4]) : 1;
  if (scale < 1 || scale > 8) {
    std::fputs("a scale is a whole number from 1 to 8\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("cannot open $DISPLAY\n", stderr);
    return 2;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fputs("the X server has no XTEST\n", stderr);
    return 2;
  }
  Root screen(display);
  std::vector<Frame> frames;
  try {
    frames = ReferenceFrames(screen.Width(), screen.Height(), scale);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  if (frames.size() != 4) {
    std::fprintf(stderr, "the in-memory run showed %zu frames, not 4\n", frames.size());
    return 2;
  }
  std::printf("screen %dx%d at scale %d, %d runs, %d s of waiting each\n", screen.Width(), screen.Height(), scale, runs,
              waitSeconds);
  for (std::size_t k = 0; k < frames.size(); ++k)
    std::printf("frame %zu is there when (%d, %d) in window %d shows (%d,%d,%d)\n", k + 1, frames[k].tellX,
                frames[k].tellY, WindowAt(frames[k].tellX / scale, frames[k].tellY / scale), frames[k].tellColor.r,
                frames[k].tellColor.g, frames[k].tellColor.b);

  // With NAGYITO_PROBE_FLOOR naming a floor program, each round runs it right after the
  // program, so that both meet the same machine and are compared in one run.
  std::vector<std::pair<std::string, const char*>> programs{{"program", program}};
  if (const char* floor = std::getenv("NAGYITO_PROBE_FLOOR"); floor != nullptr && *floor != '\0')
    programs.emplace_back("floor", floor);
  struct Totals {
    std::vector<double> first, keys, cpu;
    long long wakeUps = 0;
    long peakKiB = 0, polls = 0;
    double pollingMs = 0;
    int incomplete = 0, failed = 0;
  };
  std::vector<Totals> totals(programs.size());
  for (int i = 1; i <= runs; ++i)
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Totals& t = totals[p];
      const std::optional<RunResult> r = Run(screen, frames, programs[p].second, waitSeconds);
      if (!r) {
        ++t.failed;
        continue;
      }
      std::printf("%s run %d: first frame %.1f ms (%.3f s of CPU); keys", programs[p].first.c_str(), i, r->firstMs,
                  r->startCpuSeconds);
      for (double ms : r->keyMs) std::printf(" %.1f", ms);
      std::printf(" ms; CPU while waiting %.4f s, %lld wake-ups; peak %.1f MiB; exit %d\n", r->waitCpuSeconds,
                  r->waitWakeUps, r->peakKiB / 1024.0, r->status);
      t.first.push_back(r->firstMs);
      t.keys.insert(t.keys.end(), r->keyMs.begin(), r->keyMs.end());
      t.cpu.push_back(r->waitCpuSeconds);
      t.wakeUps = std::max(t.wakeUps, r->waitWakeUps);
      t.peakKiB = std::max(t.peakKiB, r->peakKiB);
      t.polls += r->polls;
      t.pollingMs += r->pollingMs;
      t.incomplete += r->incomplete;
      t.failed += r->status != 0;
    }
  bool ok = true;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const Totals& t = totals[p];
    ok = ok && t.failed == 0 && t.incomplete == 0 && !t.first.empty();
    if (t.first.empty()) continue;
    if (programs.size() > 1) std::printf("%s (%s):\n", programs[p].first.c_str(), programs[p].second);
    std::printf("start to first complete frame:  %.1f ms (median of %zu)\n", Median(t.first), t.first.size());
    std::printf("key to next complete frame:     %.1f ms (median of %zu; %.1f to %.1f)\n", Median(t.keys),
                t.keys.size(), *std::min_element(t.keys.begin(), t.keys.end()),
                *std::max_element(t.keys.begin(), t.keys.end()));
    std::printf("CPU while waiting %d s:          %.4f s (median), at most %lld wake-ups\n", waitSeconds, Median(t.cpu),
                t.wakeUps);
    std::printf("peak resident memory:           %.1f MiB (largest)\n", t.peakKiB / 1024.0);
    std::printf("one poll of the screen:         %.0f us on average\n",
                t.pollingMs * 1000 / static_cast<double>(t.polls));
    if (t.incomplete > 0) std::printf("frames seen before they were complete: %d\n", t.incomplete);
  }
  if (programs.size() > 1 && !totals[0].first.empty() && !totals[1].first.empty()) {
    const Totals &a = totals[0], &b = totals[1];
    std::printf("program / floor: first frame %.2f x, key to frame %.2f x, peak memory %.2f x\n",
                Median(a.first) / Median(b.first), Median(a.keys) / Median(b.keys),
                static_cast<double>(a.peakKiB) / static_cast<double>(b.peakKiB));
  }
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
