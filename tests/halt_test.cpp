// The ways out when memory runs out (on the drawing thread, and on any other thread,
// where only the terminate handler can still act) and when the display is lost.
#include "platform/halt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

namespace platform {
namespace {

int releasesRun = 0;
void CountRelease() { ++releasesRun; }
[[noreturn]] void ExitWithReleaseCount() { std::_Exit(40 + releasesRun); }

TEST(HaltDeathTest, OutOfMemoryIsOneLineAndStatusOne) {
  EXPECT_EXIT(HaltOutOfMemory(), testing::ExitedWithCode(1), "^nagyito: out of memory\n$");
}

TEST(HaltDeathTest, AnExceptionLeavingAThreadEndsThroughTheReleases) {
  struct Case {
    const char* name;
    void (*thrower)();
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, 1, "^nagyito: out of memory\n$"},
      // Anything else aborts, after the releases: the one here records that it ran.
      {"anything else", [] { throw std::runtime_error("x"); }, 41, "^$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          EndOnUncaughtExceptions();
          AddRelease(CountRelease);
          std::signal(SIGABRT, [](int) { ExitWithReleaseCount(); });
          std::thread(c.thrower).join();
        },
        testing::ExitedWithCode(c.status), c.line);
  }
}

// Each release adds its own base-4 digit: the status tells which ran, in what order.
int releaseTrail = 0;
void ReleaseOne() { releaseTrail = releaseTrail * 4 + 1; }
void ReleaseTwo() { releaseTrail = releaseTrail * 4 + 2; }
void ReleaseThree() { releaseTrail = releaseTrail * 4 + 3; }

TEST(HaltDeathTest, ALostDisplaySkipsOnlyTheReleasesThatNeedIt) {
  struct Case {
    const char* name;
    void (*halt)(int);
    int trail;  // newest first
  };
  const Case cases[] = {
      {"Halt", Halt, (3 * 4 + 2) * 4 + 1},
      {"HaltDisplayLost", HaltDisplayLost, 3 * 4 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          AddRelease([] { std::_Exit(releaseTrail); });  // the oldest: runs last
          AddRelease(ReleaseOne);
          AddRelease(ReleaseTwo, Needs::Display);
          AddRelease(ReleaseThree);
          c.halt(7);
        },
        testing::ExitedWithCode(c.trail), "");
  }
}

}  // namespace
}  // namespace platform
