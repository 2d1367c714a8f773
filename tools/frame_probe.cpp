// nagyito_frame_probe: runs the program on $DISPLAY as a user meets it and times what
// the user sees: start to first complete frame, key to next complete frame, CPU and
// wake-ups while it waits for a key, peak memory. tools/measure_window.sh drives it.
//   nagyito_frame_probe PROGRAM [RUNS [WAIT_SECONDS [SCALE]]]
// With SCALE the program runs with --scale SCALE, and the frames are expected magnified.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/probe_run.h"
#include "tools/probe_screen.h"
#include "tools/probe_stats.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: nagyito_frame_probe PROGRAM [RUNS [WAIT_SECONDS [SCALE]]]\n", stderr);
    return 2;
  }
  const char* program = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const int waitSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const int scale = argc > 4 ? std::atoi(argv[4]) : 1;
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
  ProbeScreen screen(display);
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
  std::vector<Totals> totals(programs.size());
  for (int i = 1; i <= runs; ++i)
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Totals& t = totals[p];
      const std::optional<RunResult> r = Run(screen, frames, programs[p].second, waitSeconds, scale);
      if (!r) {
        ++t.failed;
        continue;
      }
      std::printf("%s run %d: first frame %.1f ms (%.3f s of CPU); keys", programs[p].first.c_str(), i, r->firstMs,
                  r->startCpuSeconds);
      for (double ms : r->keyMs) std::printf(" %.1f", ms);
      std::printf(" ms; CPU while waiting %.4f s, %lld wake-ups; peak %.1f MiB; exit %d\n", r->waitCpuSeconds,
                  r->waitWakeUps, r->peakKiB / 1024.0, r->status);
      t.Add(*r);
    }
  bool ok = true;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const Totals& t = totals[p];
    ok = ok && t.failed == 0 && t.incomplete == 0 && !t.first.empty();
    if (t.first.empty()) continue;
    if (programs.size() > 1) std::printf("%s (%s):\n", programs[p].first.c_str(), programs[p].second);
    PrintTotals(t, waitSeconds);
  }
  if (programs.size() > 1 && !totals[0].first.empty() && !totals[1].first.empty()) PrintRatio(totals[0], totals[1]);
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
