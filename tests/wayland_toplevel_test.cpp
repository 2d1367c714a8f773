// What the Wayland toplevel keeps of the configures it is sent: a size of 0 leaves the
// choice to the client and is no size, only the fallback settles one; every configure
// owes the compositor a commit.
#include "platform/backends/wayland/wayland_toplevel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using platform::wayland::ToplevelState;

struct ConfigureCase {
  const char* name;
  std::vector<std::pair<int, int>> sizes;  // the configures, in order
  // Expected once the last configure is in. A resize needs one real size replaced by a different
  // one: 1024x768 then 512x384 counts, 0x0 then 1020x739 does not.
  bool sized;
  int width, height;
  bool resized;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name, not its
// raw bytes.
void PrintTo(const ConfigureCase& c, std::ostream* os) { *os << c.name; }

class Toplevel : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(Toplevel, KeepsTheSizesGiven) {
  const ConfigureCase& c = GetParam();
  ToplevelState state;
  for (const auto& [w, h] : c.sizes) {
    // Cleared before each configure, or the flag left by the first would hide a later one that
    // fails to set it.
    state.acked = false;
    state.Configure(w, h);
    EXPECT_TRUE(state.acked) << "configure " << w << "x" << h << " owes no commit";
  }
  // Holds even after a lone 0x0: being configured and having a size are separate.
  EXPECT_TRUE(state.configured);
  EXPECT_EQ(state.Sized(), c.sized);
  EXPECT_EQ(state.width, c.width);
  EXPECT_EQ(state.height, c.height);
  EXPECT_EQ(state.resized, c.resized);
}

// One zero side voids the pair: 800x0 must leave the width at 0, not 800.
INSTANTIATE_TEST_SUITE_P(
    Configures, Toplevel,
    ::testing::Values(ConfigureCase{"ZeroIsNoSize", {{0, 0}}, false, 0, 0, false},
                      ConfigureCase{"OneSideZeroIsNoSize", {{800, 0}}, false, 0, 0, false},
                      ConfigureCase{"ZeroThenASizeIsNoResize", {{0, 0}, {1020, 739}}, true, 1020, 739, false},
                      ConfigureCase{"ASizeThenZeroKeepsIt", {{1020, 739}, {0, 0}}, true, 1020, 739, false},
                      ConfigureCase{"TheSameSizeAgainIsNoResize", {{1024, 768}, {1024, 768}}, true, 1024, 768, false},
                      ConfigureCase{"ANewSizeIsAResize", {{1024, 768}, {512, 384}}, true, 512, 384, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Toplevel, TheFallbackSettlesOnlyWhereNoSizeCame) {
  ToplevelState none;
  none.fallbackWidth = 1024;
  none.fallbackHeight = 768;
  none.Configure(0, 0);
  none.SettleOnFallback();
  EXPECT_EQ(std::pair(none.width, none.height), std::pair(1024, 768));

  // The copy carries the 1024x768 fallback along; with its size zeroed, only the configure's
  // 1020x739 may remain after settling.
  ToplevelState given = none;
  given.width = given.height = 0;
  given.Configure(1020, 739);
  given.SettleOnFallback();
  EXPECT_EQ(std::pair(given.width, given.height), std::pair(1020, 739));
}

}  // namespace
