// The program's start against the odds: a video driver that shows nothing, the X
// server going away while it connects or refusing it, closed standard descriptors, a
// window manager that loses the first request to map the window, and one that
// destroys it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

namespace wintest {
namespace {

const std::string kConsoleLine = " Legyen az aktális alkönyvtárban a megfelelô BGI állomány!\n";
const std::string kLostLine = "nagyito: lost the connection to the display\n";

// The program on `x` with these changes to the environment (after Program's own).
std::unique_ptr<Process> Start(Xvfb& x, std::vector<std::string> env, std::vector<int> closed = {}) {
  std::vector<std::string> all = {x.EnvDisplay(), "WAYLAND_DISPLAY", "NAGYITO_BACKEND", "LC_ALL=C.UTF-8"};
  all.insert(all.end(), env.begin(), env.end());
  ProcessOptions options{{NAGYITO_PROGRAM}, all};
  options.closedFds = std::move(closed);
  return std::make_unique<Process>(options);
}

// Waits for the program's window to be mapped on `display`; empty when it ended first.
std::string AwaitWindow(const std::string& display, Process& program) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline && !program.Poll()) {
    const RunResult found =
        RunToEnd({{"xdotool", "search", "--onlyvisible", "--name", "^Nagy"}, {"DISPLAY=" + display}});
    if (found.status == ExitedWith(0) && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

// The window shows the first demonstration; four keys end the program with status 0,
// leaving `err` on standard error (when it is open).
void ExpectAWholeRun(Xvfb& x, Process& program, bool stderrOpen = true) {
  ASSERT_NE(AwaitWindow(x.Display(), program), "") << program.Report();
  const ScreenWait wait = AwaitScreen(x.Display(), ShowsSurface(ReferenceFrames()[0]));
  ASSERT_TRUE(wait.ok) << wait.why << "\n" << program.Report();
  RunOn(x, {"xdotool", "key", "x", "y", "z", "w"});
  const auto status = program.Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program.Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program.Report();
  if (stderrOpen) {
    EXPECT_EQ(program.Stderr(), "");
  }
}

// --- The X server goes away while the program connects and sets up. ---

class DisplayGoesAtStart : public ::testing::TestWithParam<int> {};

TEST_P(DisplayGoesAtStart, OneOfTheTwoLinesAndStatusOne) {
  // A display number no other test's server picks: once this one is gone, a server of
  // a test running beside it could otherwise take over its number before the program
  // connects, and the program would run there.
  Xvfb x("640x480x24", {":" + std::to_string(10000 + getpid() % 50000)});
  const auto program = Start(x, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  x.Server().Signal(SIGKILL);
  const auto status = program->Wait(kPatience);
  ASSERT_TRUE(status) << "still running after the display went\n" << program->Report();
  EXPECT_EQ(*status, ExitedWith(1)) << program->Report();
  // Gone before it connected: no screen at all; gone after: the connection was lost.
  const std::string out = program->Stdout(), err = program->Stderr();
  EXPECT_TRUE((out == kConsoleLine && err.empty()) || (out.empty() && err == kLostLine)) << program->Report();
}

INSTANTIATE_TEST_SUITE_P(Start, DisplayGoesAtStart,
                         ::testing::Values(0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

// --- An X server that hangs up just after accepting the connection. ---

// A server of the test's own on 127.0.0.1: it accepts one client, answers its setup
// with a screen of one TrueColor visual, and closes the connection, so that the
// client's next wait for a reply, still inside XOpenDisplay, finds it gone.
class HangingUpServer {
 public:
  HangingUpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (display_ = 60; display_ < 200; ++display_) {
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      at.sin_port = htons(static_cast<std::uint16_t>(6000 + display_));
      if (bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && listen(listener_, 1) == 0) break;
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~HangingUpServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  HangingUpServer(const HangingUpServer&) = delete;
  HangingUpServer& operator=(const HangingUpServer&) = delete;

  std::string EnvDisplay() const { return "DISPLAY=127.0.0.1:" + std::to_string(display_); }

 private:
  void Serve() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::uint8_t request[12];
    if (ReadAll(client, request, sizeof request)) {
      // Its authorization's name and data, each padded to 4 bytes, in its byte order.
      const bool msb = request[0] == 'B';
      const auto at = [&](int i) { return msb ? request[i] << 8 | request[i + 1] : request[i + 1] << 8 | request[i]; };
      std::vector<std::uint8_t> rest(static_cast<std::size_t>((at(6) + 3) / 4 * 4 + (at(8) + 3) / 4 * 4));
      if (rest.empty() || ReadAll(client, rest.data(), rest.size())) {
        const std::vector<std::uint8_t> reply = SetupReply(msb);
        [[maybe_unused]] const ssize_t sent = write(client, reply.data(), reply.size());
      }
    }
    close(client);
  }

  static bool ReadAll(int fd, std::uint8_t* to, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
      const ssize_t r = read(fd, to + got, n - got);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  // The connection's setup accepted: X11 protocol 11.0, one screen of 640x480 at depth 24.
  static std::vector<std::uint8_t> SetupReply(bool msb) {
    std::vector<std::uint8_t> out;
    const auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
    const auto u16 = [&](unsigned v) {
      u8(msb ? v >> 8 : v);
      u8(msb ? v : v >> 8);
    };
    const auto u32 = [&](std::uint32_t v) {
      u16(msb ? v >> 16 : v & 0xFFFF);
      u16(msb ? v & 0xFFFF : v >> 16);
    };
    constexpr unsigned kWords = (32 + 4 + 8 + 40 + 8 + 24) / 4;  // all after the first 8 bytes
    u8(1), u8(0), u16(11), u16(0), u16(kWords);
    u32(0), u32(0x00200000), u32(0x001FFFFF), u32(0);  // release, resource ids' base and mask, motion buffer
    u16(4), u16(0xFFFF), u8(1), u8(1);                 // vendor's length, longest request, screens, formats
    u8(0), u8(0), u8(32), u8(32), u8(8), u8(255);      // byte and bit orders, scanline unit and pad, key codes
    u32(0);
    for (const char c : std::string("test")) u8(static_cast<unsigned char>(c));
    u8(24), u8(32), u8(32), u8(0), u32(0);                   // the pixmap format: depth, bits a pixel, pad
    u32(0x20), u32(0x21), u32(0xFFFFFF), u32(0), u32(0);     // root, colormap, white, black, event masks
    u16(640), u16(480), u16(169), u16(127), u16(1), u16(1);  // size in pixels and mm, installed colormaps
    u32(0x22), u8(0), u8(0), u8(24), u8(1);                  // root visual, backing stores, save unders, depth, depths
    u8(24), u8(0), u16(1), u32(0);                           // depth 24 with one visual
    u32(0x22), u8(4), u8(8), u16(256), u32(0xFF0000), u32(0xFF00), u32(0xFF), u32(0);  // TrueColor
    return out;
  }

  int listener_ = -1;
  int display_ = 0;
  std::thread thread_;
};

// While the display opens, the libraries' lines are held back; the lost connection's
// own must still be said.
TEST(ServerHangsUpAsItConnects, TheLostConnectionsLineAndStatusOne) {
  HangingUpServer server;
  ProcessOptions options{{NAGYITO_PROGRAM}, {server.EnvDisplay(), "WAYLAND_DISPLAY", "NAGYITO_BACKEND=x11"}};
  const RunResult r = RunToEnd(options);
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(1)) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kLostLine);
}

// --- An X server that refuses the connection (no cookie, or the wrong one). ---

// An Xauthority file of one MIT-MAGIC-COOKIE-1 entry: the server reads every entry's
// name and data, whatever display or host it is written for.
void WriteCookie(const std::filesystem::path& file, std::uint8_t fill) {
  std::ofstream out(file, std::ios::binary);
  const auto counted = [&](const std::string& bytes) {
    out.put(static_cast<char>(bytes.size() >> 8)).put(static_cast<char>(bytes.size() & 0xFF)) << bytes;
  };
  out.put(1).put(0);  // FamilyLocal, 256, big-endian
  counted("localhost");
  counted("0");
  counted("MIT-MAGIC-COOKIE-1");
  counted(std::string(16, static_cast<char>(fill)));
}

struct RefusedCase {
  const char* name;
  bool wrongCookie;  // or none at all
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusingServer : public ::testing::TestWithParam<RefusedCase> {};

// The only line is the program's own, where it says that no screen could be had.
TEST_P(RefusingServer, OnlyTheProgramsLineAndStatusOne) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("nagyito-auth-" + std::to_string(getpid()) + "-" + GetParam().name);
  std::filesystem::create_directories(dir);
  WriteCookie(dir / "server", 0x5A);
  WriteCookie(dir / "client", 0xA5);
  Xvfb x("640x480x24", {"-auth", (dir / "server").string()});
  const std::string client = GetParam().wrongCookie ? (dir / "client").string() : (dir / "none").string();
  for (const char* backend : {"NAGYITO_BACKEND", "NAGYITO_BACKEND=x11"}) {
    const auto program = Start(x, {"XAUTHORITY=" + client, backend});
    const auto status = program->Wait(kPatience);
    ASSERT_TRUE(status) << backend << ": it did not end\n" << program->Report();
    EXPECT_EQ(*status, ExitedWith(1)) << backend << "\n" << program->Report();
    EXPECT_EQ(program->Stdout(), kConsoleLine) << backend;
    EXPECT_EQ(program->Stderr(), "") << backend;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Start, RefusingServer,
                         ::testing::Values(RefusedCase{"NoCookie", false}, RefusedCase{"WrongCookie", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Closed standard descriptors: the X connection must not become one of them. ---

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
};
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptors, TheProgramRunsAsEver) {
  ASSERT_EQ(ReferenceFrames().size(), 4u);
  // A server without RANDR: the program asks for no extension it can do without.
  Xvfb x("640x480x24", {"-extension", "RANDR"});
  const std::vector<int>& closed = GetParam().closed;
  const auto program = Start(x, {}, closed);
  // Nothing said about the missing extension either.
  ExpectAWholeRun(x, *program, std::find(closed.begin(), closed.end(), 2) == closed.end());
}

INSTANTIATE_TEST_SUITE_P(Start, ClosedDescriptors,
                         ::testing::Values(ClosedCase{"Stdin", {0}}, ClosedCase{"Stdout", {1}},
                                           ClosedCase{"Stderr", {2}}, ClosedCase{"AllThree", {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// As --help to a closed output: the line it could not write is said on standard error.
TEST(ClosedStdout, WithoutADisplayStillEndsWithStatusOneAndSaysItCouldNotWrite) {
  ProcessOptions options{{NAGYITO_PROGRAM}, {"DISPLAY", "WAYLAND_DISPLAY", "NAGYITO_BACKEND"}};
  options.closedFds = {1};
  const RunResult r = RunToEnd(options);
  ASSERT_TRUE(r.status) << "it did not end; stderr:\n" << r.err;
  EXPECT_EQ(*r.status, ExitedWith(1)) << r.err;
  EXPECT_EQ(r.err, "nagyito: write error: Bad file descriptor\n");
}

// --- A window manager that is still starting drops the first map request. ---

// A window manager of the test's own (nagyito_xhelper MODE), once it holds the root.
void AwaitReady(Process& wm) {
  for (const auto deadline = Clock::now() + kPatience; wm.Stdout() != "ready\n";) {
    ASSERT_LT(Clock::now(), deadline) << wm.Report();
    ASSERT_FALSE(wm.Poll()) << wm.Report();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(LostMapRequest, TheWindowIsAskedForAgainAndShows) {
  ASSERT_EQ(ReferenceFrames().size(), 4u);
  Xvfb x;
  Process wm({{NAGYITO_XHELPER, "drop-first-map"}, {x.EnvDisplay()}});
  ASSERT_NO_FATAL_FAILURE(AwaitReady(wm));
  const auto program = Start(x, {});
  ExpectAWholeRun(x, *program);
}

// Destroyed by another client while it opens, before any frame: as good as closing it.
TEST(DestroyedAsItOpens, EndsWithStatusZeroAndNothingSaid) {
  Xvfb x;
  Process wm({{NAGYITO_XHELPER, "destroy-on-map"}, {x.EnvDisplay()}});
  ASSERT_NO_FATAL_FAILURE(AwaitReady(wm));
  const auto program = Start(x, {});
  const auto status = program->Wait(kPatience);
  ASSERT_TRUE(status) << "it did not end\n" << program->Report();
  EXPECT_EQ(*status, ExitedWith(0)) << program->Report();
  EXPECT_EQ(program->Stdout(), "");
  EXPECT_EQ(program->Stderr(), "");
}

}  // namespace
}  // namespace wintest
