// One run of the program as its user meets it, timed from what the screen shows.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/palette.h"
#include "platform/surface.h"

class ProbeScreen;

// One frame the program shows, and the pixel that tells it has arrived.
struct Frame {
  platform::Surface surface;
  int tellX = 0, tellY = 0;
  platform::Rgb tellColor{};
};

// The four frames the program shows on a screen of this size, magnified `scale` times.
std::vector<Frame> ReferenceFrames(int screenWidth, int screenHeight, int scale);

// Which of the layout's windows holds surface pixel (x, y), 0 for none.
int WindowAt(int x, int y);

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

// Runs `program` (with --scale unless `scale` is 1), waits for each frame, presses a
// key for the next, and measures the wait of `waitSeconds` after the first frame.
// Nothing when a frame does not come or the program does not end.
std::optional<RunResult> Run(ProbeScreen& screen, const std::vector<Frame>& frames, const char* program,
                             int waitSeconds, int scale);
