// The real program with its address space limited, on a large screen: at any limit it
// says there is no screen, or says memory ran out, or shows the picture and ends on
// four keys; never a crash, a signal, or a window that stays blind.
#include <gtest/gtest.h>

#include <thread>

#include "program.h"

namespace wintest {
namespace {

constexpr int kSide = 4096;

// What the program says with no screen at all, in this locale.
std::string ConsoleLine() {
  const RunResult r =
      RunToEnd({{NAGYITO_PROGRAM}, {"LC_ALL=C.UTF-8", "DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_BACKEND"}});
  if (r.status != ExitedWith(1) || r.out.empty()) throw std::runtime_error("no console line without a display");
  return r.out;
}

class ProgramMemory : public ::testing::TestWithParam<int> {};

// Measured at 4096 x 4096 (VmPeak in /proc/PID/status): a whole run peaks at 104 MiB,
// of which the libraries take about 25, the window's picture 64 and the surface 16.
// The limits cover failing at the connection's start, at the window's picture, at the surface, and
// enough; the largest must be enough. Below about 30 MiB the program cannot even be
// loaded (the dynamic loader's status 127), which is no run of the program.
TEST_P(ProgramMemory, EndsCleanlyOrShowsThePictureAtEveryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
#endif
  const std::string line = ConsoleLine();
  const auto side = std::to_string(kSide);
  Xvfb x(side + "x" + side + "x" + std::to_string(GetParam()));
  const platform::Surface& first = ReferenceFrames(kSide, kSide)[0];
  for (const unsigned long long mebibytes : {40, 64, 96, 102, 104, 160}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    ProcessOptions options{{NAGYITO_PROGRAM}, {"LC_ALL=C.UTF-8", x.EnvDisplay(), "WAYLAND_DISPLAY", "NAGYITO_BACKEND"}};
    options.addressSpaceLimit = mebibytes << 20;
    Process program(options);
    bool shown = false;
    std::string why = "the window never appeared";
    for (const auto deadline = Clock::now() + kPatience; !program.Poll() && Clock::now() < deadline;) {
      const RunResult found = RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {x.EnvDisplay()}});
      if (found.status == ExitedWith(0) && !found.out.empty()) {
        why = ShowsSurface(first)(Screenshot(x.Display()));
        if (why.empty()) {
          shown = true;
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (shown) {
      RunOn(x, {"xdotool", "mousemove", "5", "5"});
      RunOn(x, {"xdotool", "key", "x", "x", "x", "x"});
    }
    const auto status = program.Wait(kPatience);
    ASSERT_TRUE(status) << (shown ? "it did not end on four keys" : "it ran on without the picture: " + why) << "\n"
                        << program.Report();
    if (shown) {
      EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
      EXPECT_EQ(program.Stdout(), "");
      EXPECT_EQ(program.Stderr(), "");
      continue;
    }
    EXPECT_EQ(*status, ExitedWith(1)) << program.Report();
    const bool noScreen = program.Stdout() == line && program.Stderr().empty();
    const bool outOfMemory = program.Stdout().empty() && program.Stderr() == "nagyito: out of memory\n";
    EXPECT_TRUE(noScreen || outOfMemory) << "neither no screen nor out of memory: " << program.Report();
    EXPECT_NE(mebibytes, 160u) << "160 MiB is enough";
  }
}

// 24 and 30 bits: 4 bytes a pixel in the window's picture, with 8- and 10-bit channels.
INSTANTIATE_TEST_SUITE_P(Window, ProgramMemory, ::testing::Values(24, 30),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

}  // namespace
}  // namespace wintest
