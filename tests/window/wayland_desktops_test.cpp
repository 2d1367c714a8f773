// The real program on each Wayland desktop there is here: weston, where libdecor draws
// the frame, and sway, which tiles, draws its own and first leaves the size to the
// client. On each the surface is the client area it is given, every demonstration
// shows exactly, and every configure it acknowledges is followed by a commit, for
// which the compositor waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/sway.h"
#include "support/weston.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace wintest {
namespace {

// A desktop running, as the table's test needs it.
struct Desktop {
  std::vector<std::string> env;
  std::function<void(const std::string&)> press;
  std::function<ScreenWait(int index)> awaitFrame;  // frame `index`, exactly, in all of the client area
  std::function<std::string()> report;
  std::shared_ptr<void> keep;
};

Desktop OnWeston(int width, int height) {
  auto weston = std::make_shared<Weston>(width, height);
  std::vector<std::string> env = weston->ClientEnv();
#if defined(__SANITIZE_ADDRESS__)
  // libdecor's font library and modules unloaded before the end leave leaks at exit
  // (as in wayland_test.cpp); the program's own are checked under X11.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
#endif
  return {env, [weston](const std::string& k) { weston->Press(k); },
          [weston](int index) { return weston->AwaitOutput(ShowsMaximized(index, 1)); },
          [weston] { return weston->Report(); }, weston};
}

Desktop OnSway(int width, int height, int scale, const std::string& config) {
  auto sway = std::make_shared<Sway>(width, height, scale, config);
  return {sway->ClientEnv(), [sway](const std::string& k) { sway->Press(k); },
          [sway, scale](int index) { return sway->AwaitOutput(ShowsInContent(*sway, index, scale)); },
          [sway] { return sway->Report(); }, sway};
}

struct DesktopCase {
  const char* name;
  std::function<bool()> installed;
  const char* missing;  // why it is skipped where not installed
  std::function<Desktop()> start;
};

void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

// Each xdg_surface.ack_configure of the window's surface in a client's protocol log
// (WAYLAND_DEBUG=1) and whether a commit of that surface followed it before the next
// configure or a key was read: what is wrong, or empty. `acks` counts them. A key
// comes only once the test has seen the frame, which the compositor may hold back
// until that commit: a commit that waits for a key has waited.
std::string UncommittedAcks(const std::string& log, int& acks) {
  // "get_xdg_surface(new id xdg_surface@N, wl_surface@M)"
  const std::string request = "get_xdg_surface(new id ";
  const std::size_t at = log.find(request);
  const std::size_t comma = at == std::string::npos ? at : log.find(", ", at);
  const std::size_t end = comma == std::string::npos ? comma : log.find(')', comma);
  if (end == std::string::npos) return "no xdg_surface in the log";
  const std::string xdg = log.substr(at + request.size(), comma - at - request.size());
  const std::string commit = " -> " + log.substr(comma + 2, end - comma - 2) + ".commit()";
  std::istringstream lines(log);
  std::string owed;  // the acknowledgement no commit has followed yet
  acks = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool sent = line.find(" -> ") != std::string::npos;
    if (sent && line.find(xdg + ".ack_configure(") != std::string::npos) {
      ++acks;
      owed = line;
    } else if (sent && line.find(commit) != std::string::npos) {
      owed.clear();
    } else if (!sent && !owed.empty() &&
               (line.find(xdg + ".configure(") != std::string::npos ||
                (line.find("wl_keyboard@") != std::string::npos && line.find(".key(") != std::string::npos))) {
      return "no commit after \"" + owed + "\" before \"" + line + "\"";
    }
  }
  return owed.empty() ? "" : "no commit after \"" + owed + "\" to the end";
}

class WaylandDesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(WaylandDesktop, ShowsTheClientAreaItIsGivenAndCommitsEveryConfigure) {
  const DesktopCase& c = GetParam();
  if (!c.installed()) GTEST_SKIP() << c.missing;
  Desktop desktop = c.start();
  std::vector<std::string> env = desktop.env;
  env.push_back("WAYLAND_DEBUG=1");
  Process program({{NAGYITO_PROGRAM}, env});
  for (int index = 0; index < 4; ++index) {
    const ScreenWait shown = desktop.awaitFrame(index);
    ASSERT_TRUE(shown.ok) << "demonstration " << index + 1 << ": " << shown.why << "\n"
                          << program.Report() << "\n"
                          << desktop.report();
    desktop.press("x");
  }
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  EXPECT_EQ(program.Stdout(), "");
  const std::string log = program.Stderr();
  int acks = 0;
  EXPECT_EQ(UncommittedAcks(log, acks), "") << log;
  EXPECT_GT(acks, 0) << log;
  // Nothing said but the protocol log.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.substr(0, 1), "[") << line;
}

bool WestonThere() { return Weston::Installed(); }
bool SwayThere() { return Sway::Installed(); }
constexpr char kNoWeston[] = "weston is not installed (Debian: weston)";
constexpr char kNoSway[] = "sway or grim is not installed (Debian: sway, grim)";

INSTANTIATE_TEST_SUITE_P(
    Window, WaylandDesktop,
    ::testing::Values(DesktopCase{"Weston", WestonThere, kNoWeston, [] { return OnWeston(800, 600); }},
                      // Its own border and title bar around the window.
                      DesktopCase{"Sway", SwayThere, kNoSway, [] { return OnSway(1024, 768, 1, ""); }},
                      DesktopCase{"SwayAtScaleTwo", SwayThere, kNoSway, [] { return OnSway(1280, 960, 2, ""); }},
                      DesktopCase{"SwaySmall", SwayThere, kNoSway, [] { return OnSway(320, 200, 1, ""); }},
                      // The window gets the whole output: the size of the first guess, so
                      // that no new buffer is needed for the commit it waits for.
                      DesktopCase{"SwayBorderless", SwayThere, kNoSway,
                                  [] { return OnSway(1024, 768, 1, "default_border none\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
