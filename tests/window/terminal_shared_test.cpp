// Two instances of the real program in one process group on one terminal, as a script
// without job control starts them (`a <&5 & b <&5 &`): both are its foreground job at
// once. Whichever ends first, and however, the other keeps the terminal raw and its
// keys; once both are gone the terminal is as it was before either started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "terminal_program.h"

namespace wintest {
namespace {

// A folder of its own for the instances' shared file, so that the test sees it go.
struct RuntimeDir {
  RuntimeDir() {
    std::string name = (std::filesystem::temp_directory_path() / "nagyito-shared-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = name;
  }
  ~RuntimeDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

struct Pipe {
  Pipe() {
    if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    for (const int fd : ends)
      if (fd >= 0) close(fd);
  }
  void Close(int end) {
    close(ends[end]);
    ends[end] = -1;
  }
  std::array<int, 2> ends{};
};

// One line from `fd`, or nothing by the deadline or at its end.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  const auto deadline = Clock::now() + kPatience;
  for (char c = 0; Clock::now() < deadline;) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 50) <= 0) continue;
    if (read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

std::string AwaitWindowOf(Xvfb& x, pid_t pid) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const RunResult found =
        RunToEnd({{"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Nagy"},
                  {x.EnvDisplay()}});
    if (found.status == ExitedWith(0) && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    if (Clock::now() >= deadline) throw std::runtime_error("no window of process " + std::to_string(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Gone(pid_t pid) { return kill(pid, 0) != 0; }

bool AwaitGone(pid_t pid) {
  const auto deadline = Clock::now() + kPatience;
  while (!Gone(pid)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

enum class Ending : std::uint8_t { WindowDestroyed, Terminated, Killed };
struct SharedCase {
  const char* name;
  bool firstStartedEndsFirst;
  Ending ending;  // of the one that ends first; the other ends by its keys
};
void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class TwoInOneProcessGroup : public ::testing::TestWithParam<SharedCase> {};

TEST_P(TwoInOneProcessGroup, LeaveTheTerminalAsItWas) {
  ASSERT_EQ(ReferenceFrames().size(), 4u);
  Xvfb x;
  PseudoTerminal terminal;
  RuntimeDir runtime;
  Pipe go;    // the test to the script: start the second
  Pipe pids;  // the script to the test: each instance's process id
  // bash -c has no job control: both stay in its process group, the foreground one.
  const std::string script =
      "exec 5<&0\n"
      "\"$0\" <&5 & a=$!; echo $a >&4\n"
      "read started <&3\n"
      "\"$0\" <&5 & b=$!; echo $b >&4\n"
      "wait $a; echo \"first: $?\" >&2; wait $b; echo \"second: $?\" >&2\n";
  ProcessOptions options{{"/bin/bash", "-c", script, NAGYITO_PROGRAM},
                         {"WAYLAND_DISPLAY", "NAGYITO_BACKEND", "LC_ALL=C.UTF-8", x.EnvDisplay(),
                          "XDG_RUNTIME_DIR=" + runtime.path.string()}};
  options.terminal = terminal.Slave();
  options.passFds = {go.ends[0], pids.ends[1]};
  options.noCore = true;
  Process script_process(std::move(options));
  go.Close(0);
  pids.Close(1);

  std::array<pid_t, 2> instance{};
  std::optional<std::string> pid = ReadLine(pids.ends[0]);
  ASSERT_TRUE(pid) << script_process.Report();
  instance[0] = std::stoi(*pid);
  AwaitWindowOf(x, instance[0]);
  ASSERT_TRUE(AwaitProgramsMode(terminal));
  ASSERT_EQ(write(go.ends[1], "\n", 1), 1);
  pid = ReadLine(pids.ends[0]);
  ASSERT_TRUE(pid) << script_process.Report();
  instance[1] = std::stoi(*pid);
  const std::array<std::string, 2> window{AwaitWindowOf(x, instance[0]), AwaitWindowOf(x, instance[1])};
  EXPECT_TRUE(ProgramsRawMode(terminal.Mode()));

  const SharedCase& c = GetParam();
  const std::size_t first = c.firstStartedEndsFirst ? 0 : 1;
  const std::size_t other = 1 - first;
  switch (c.ending) {
    case Ending::WindowDestroyed: RunOn(x, {"xdotool", "windowclose", window[first]}); break;
    case Ending::Terminated: kill(instance[first], SIGTERM); break;
    case Ending::Killed: kill(instance[first], SIGKILL); break;
  }
  ASSERT_TRUE(AwaitGone(instance[first])) << script_process.Report();
  EXPECT_TRUE(ProgramsRawMode(terminal.Mode())) << "the one still running lost its terminal";

  // The other still reads its keys there, to its end.
  for (int index = 1; index < 4; ++index) {
    ASSERT_TRUE(terminal.Type("k"));
    const ScreenWait wait = AwaitScreen(x.Display(), ShowsSurface(ReferenceFrames()[index]));
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << "\n" << script_process.Report();
  }
  ASSERT_TRUE(terminal.Type("k"));
  const std::optional<ExitStatus> status = script_process.Wait(kPatience);
  ASSERT_TRUE(status) << script_process.Report();
  EXPECT_TRUE(Gone(instance[other]));
  EXPECT_TRUE(SameMode(terminal.Mode(), terminal.Original())) << "the terminal was left in another mode";
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path)) << "the instances left a file behind";
}

INSTANTIATE_TEST_SUITE_P(
    Fault, TwoInOneProcessGroup,
    ::testing::Values(SharedCase{"FirstStartedWindowDestroyedFirst", true, Ending::WindowDestroyed},
                      SharedCase{"SecondStartedWindowDestroyedFirst", false, Ending::WindowDestroyed},
                      SharedCase{"FirstStartedTerminatedFirst", true, Ending::Terminated},
                      SharedCase{"SecondStartedTerminatedFirst", false, Ending::Terminated},
                      SharedCase{"FirstStartedKilledFirst", true, Ending::Killed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wintest
