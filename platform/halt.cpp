// Fixed-size registry: releases are a handful of static functions, and the
// registry must work from any state, including after a failed allocation.
#include "platform/halt.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

namespace platform {
namespace {

constexpr int kMaxReleases = 8;
struct Entry {
  Release release;
  Needs needs;
};
std::array<Entry, kMaxReleases> releases{};
int releaseCount = 0;
std::recursive_mutex registryMutex;

void RunReleases(bool withDisplay) {
  std::lock_guard lock(registryMutex);
  while (releaseCount > 0) {
    const Entry entry = releases[--releaseCount];
    if (withDisplay || entry.needs != Needs::Display) entry.release();
  }
}

[[noreturn]] void End(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

void AddRelease(Release release, Needs needs) {
  std::lock_guard lock(registryMutex);
  for (int i = 0; i < releaseCount; ++i)
    if (releases[i].release == release) return;
  if (releaseCount == kMaxReleases) std::abort();  // a programming error, not a user's
  releases[releaseCount++] = {release, needs};
}

void RemoveRelease(Release release) {
  std::lock_guard lock(registryMutex);
  for (int i = 0; i < releaseCount; ++i) {
    if (releases[i].release != release) continue;
    for (int j = i + 1; j < releaseCount; ++j) releases[j - 1] = releases[j];
    --releaseCount;
    return;
  }
}

void ReleaseAll() { RunReleases(true); }

void Halt(int status) {
  RunReleases(true);
  End(status);
}

void HaltDisplayLost(int status) {
  RunReleases(false);
  End(status);
}

void HaltOutOfMemory() {
  // No allocation on this way out: stdio's own buffer is already there.
  std::fputs("nagyito: out of memory\n", stderr);
  Halt(1);
}

void EndOnUncaughtExceptions() {
  std::set_terminate([] {
    try {
      if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      HaltOutOfMemory();
    } catch (...) {
    }
    ReleaseAll();
    std::abort();
  });
}

}  // namespace platform
