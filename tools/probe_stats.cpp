/*
 * Gathers the runs of one program and prints them, alone or as ratios to a second program's. Add
 * keeps the separate times that medians are taken of, but only the largest wake-up count and peak
 * memory. Printing works on copies and leaves the totals as they were.
 */
#include "tools/probe_stats.h"

#include <algorithm>
#include <cstdio>

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // With an even count this is the upper middle value: 1, 2, 3, 4 gives v[2] = 3.
  return v.empty() ? 0 : v[v.size() / 2];
}

void Totals::Add(const RunResult& r) {
  first.push_back(r.firstMs);
  keys.insert(keys.end(), r.keyMs.begin(), r.keyMs.end());
  cpu.push_back(r.waitCpuSeconds);
  wakeUps = std::max(wakeUps, r.waitWakeUps);
  peakKiB = std::max(peakKiB, r.peakKiB);
  polls += r.polls;
  pollingMs += r.pollingMs;
  incomplete += r.incomplete;
  failed += r.status != 0;
}

void PrintTotals(const Totals& t, int waitSeconds) {
  std::printf("start to first complete frame:  %.1f ms (median of %zu)\n", Median(t.first), t.first.size());
  // Needs at least one key time, since the extremes are dereferenced.
  std::printf("key to next complete frame:     %.1f ms (median of %zu; %.1f to %.1f)\n", Median(t.keys), t.keys.size(),
              *std::min_element(t.keys.begin(), t.keys.end()), *std::max_element(t.keys.begin(), t.keys.end()));
  std::printf("CPU while waiting %d s:          %.4f s (median), at most %lld wake-ups\n", waitSeconds, Median(t.cpu),
              t.wakeUps);
  std::printf("peak resident memory:           %.1f MiB (largest)\n", t.peakKiB / 1024.0);
  // Total time over total polls, so runs with more polls weigh more.
  std::printf("one poll of the screen:         %.0f us on average\n",
              t.pollingMs * 1000 / static_cast<double>(t.polls));
  if (t.incomplete > 0) std::printf("frames seen before they were complete: %d\n", t.incomplete);
}

void PrintRatio(const Totals& program, const Totals& floor) {
  std::printf("program / floor: first frame %.2f x, key to frame %.2f x, peak memory %.2f x\n",
              Median(program.first) / Median(floor.first), Median(program.keys) / Median(floor.keys),
              static_cast<double>(program.peakKiB) / static_cast<double>(floor.peakKiB));
}
