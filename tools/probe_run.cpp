// The four frames are known beforehand, drawn in memory; each is seen when its telling
// pixel shows, and then checked whole.
#include "tools/probe_run.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "app/frames.h"
#include "app/globalisok.h"
#include "app/inic.h"
#include "platform/graph.h"
#include "support/process.h"
#include "tools/process_usage.h"

// Last: their macros would clash with names in the headers above.
#include <X11/keysym.h>

#include "tools/probe_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Rgb;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr auto kPatience = std::chrono::seconds(10);

// Polls the telling pixel until it shows; returns when it did, or nothing after kPatience.
// `polls` counts the round trips.
std::optional<Clock::time_point> AwaitTell(ProbeScreen& screen, const Frame& frame, Clock::time_point from,
                                           long& polls) {
  for (;;) {
    ++polls;
    if (screen.Pixel(frame.tellX, frame.tellY) == frame.tellColor) return Clock::now();
    if (Clock::now() - from > kPatience) return std::nullopt;
  }
}

// Waits for the frame's telling pixel, then checks the whole screen; false on a timeout.
bool AwaitFrame(ProbeScreen& screen, const Frame& frame, int scale, Clock::time_point from, RunResult& r, double& ms) {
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

}  // namespace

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

int WindowAt(int x, int y) {
  for (int i = 1; i <= 7; ++i)
    if (x >= A[i].BF.X && x <= A[i].JA.X && y >= A[i].BF.Y && y <= A[i].JA.Y) return i;
  return 0;
}

std::optional<RunResult> Run(ProbeScreen& screen, const std::vector<Frame>& frames, const char* program,
                             int waitSeconds, int scale) {
  RunResult r;
  const auto started = Clock::now();
  std::optional<wintest::Process> process;
  try {
    std::vector<std::string> argv{program};
    if (scale != 1) argv.insert(argv.end(), {"--scale", std::to_string(scale)});
    // NAGYITO_PROBE_PROGRAM_DISPLAY: the program reaches the screen read here another way
    // (through a slow link, say).
    std::vector<std::string> env;
    if (const char* shown = std::getenv("NAGYITO_PROBE_PROGRAM_DISPLAY"); shown != nullptr && *shown != '\0')
      env.push_back("DISPLAY=" + std::string(shown));
    process.emplace(wintest::ProcessOptions{argv, env});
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
  if (!AwaitFrame(screen, frames[0], scale, started, r, r.firstMs)) return fail("the first frame did not come");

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
    if (!AwaitFrame(screen, frames[k], scale, pressed, r, ms)) return fail("a key brought no next frame");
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
