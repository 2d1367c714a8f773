/*
 * Reads a process's CPU-time clock and adds up its threads' counts from /proc; what cannot be read
 * stays 0 or adds nothing.
 */
#include "tools/process_usage.h"

#include <dirent.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
    // Matching only at position 0 leaves out nonvoluntary_ctxt_switches; 24 is the prefix's
    // length, and atoll skips the blank after it.
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeUps += std::atoll(line.c_str() + 24);
  }
  closedir(dir);
  return usage;
}
