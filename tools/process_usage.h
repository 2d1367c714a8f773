#pragma once

#include <sys/types.h>

// The process's CPU time to the nanosecond (its CPU-time clock, not /proc's 10 ms
// ticks), and voluntary context switches summed over its threads.
struct Usage {
  long long cpuNs = 0;
  long long wakeUps = 0;
};

Usage UsageOf(pid_t pid);
