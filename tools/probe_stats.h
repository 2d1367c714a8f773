// What the frame probe's runs of a program add up to, and its lines about them.
#pragma once

#include <vector>

#include "tools/probe_run.h"

double Median(std::vector<double> v);

// What the runs of one program add up to.
struct Totals {
  std::vector<double> first, keys, cpu;
  long long wakeUps = 0;
  long peakKiB = 0, polls = 0;
  double pollingMs = 0;
  int incomplete = 0, failed = 0;

  void Add(const RunResult& r);
};

// The medians and extremes of one program's runs.
void PrintTotals(const Totals& t, int waitSeconds);
// The program's medians over the floor's.
void PrintRatio(const Totals& program, const Totals& floor);
