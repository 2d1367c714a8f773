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
std::array<Release, kMaxReleases> releases{};
int releaseCount = 0;
std::recursive_mutex registryMutex;

}  // namespace

void AddRelease(Release release) {
  std::lock_guard lock(registryMutex);
  for (int i = 0; i < releaseCount; ++i)
    if (releases[i] == release) return;
  if (releaseCount == kMaxReleases) std::abort();  // a programming error, not a user's
  releases[releaseCount++] = release;
}

void RemoveRelease(Release release) {
  std::lock_guard lock(registryMutex);
  for (int i = 0; i < releaseCount; ++i) {
    if (releases[i] != release) continue;
    for (int j = i + 1; j < releaseCount; ++j) releases[j - 1] = releases[j];
    --releaseCount;
    return;
  }
}

void ReleaseAll() {
  std::lock_guard lock(registryMutex);
  while (releaseCount > 0) {
    Release release = releases[--releaseCount];
    release();
  }
}

void Halt(int status) {
  ReleaseAll();
  std::fflush(nullptr);
  std::_Exit(status);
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
