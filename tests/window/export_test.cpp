// nagyito --export: the pictures are the frames drawn in memory, index for index, in
// the palette the screen shows; a failure is one line and status 2 and leaves nothing.
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "golden_frames.h"
#include "platform/palette.h"
#include "support/process.h"
#include "support/reference.h"
#include "tools/png_decode_test.h"

#ifndef NAGYITO_PROGRAM
#error "NAGYITO_PROGRAM must name the program under test"
#endif

namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with all it holds, read-only parts included.
class TempDir {
 public:
  TempDir() {
    std::string name = (fs::temp_directory_path() / "nagyito-export-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempDir() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Every path under `root` with its mode and, for a file, the digest of its bytes: to
// see that a run changed nothing.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> held;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string& what = held[entry.path().string()];
    what = std::to_string(static_cast<int>(entry.symlink_status().permissions()));
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    what += ": " + golden::Sha256({std::istreambuf_iterator<char>(in), {}});
  }
  return held;
}

// A PNG file as it is stored: its header, its palette and its samples, not converted.
struct Picture {
  std::string error;  // libpng's complaint, when it refused the file
  int width = 0, height = 0, bitDepth = 0, colorType = -1;
  std::vector<platform::Rgb> palette;
  std::vector<std::uint8_t> samples;  // 8-bit indexed: one index a pixel
};

bool Read(const fs::path& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    picture.error = std::strerror(errno);
    return false;
  }
  const pngread::Decoded d = pngread::Decode({std::istreambuf_iterator<char>(in), {}}, pngread::Samples::AsStored);
  picture.error = d.message;
  picture.width = d.width;
  picture.height = d.height;
  picture.bitDepth = d.bitDepth;
  picture.colorType = d.colorType;
  for (const png_color& c : d.palette) picture.palette.push_back({c.red, c.green, c.blue});
  picture.samples = d.pixels;
  return d.ok;
}

// Run with no display to fall back on: an export must need none.
wintest::RunResult Export(std::vector<std::string> args, std::vector<std::string> env = {}) {
  args.insert(args.begin(), NAGYITO_PROGRAM);
  env.insert(env.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
  return wintest::RunToEnd(wintest::ProcessOptions(std::move(args), std::move(env)));
}

const std::vector<std::string> kPictures = {"demo1.png", "demo2.png", "demo3.png", "demo4.png"};

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct ExportCase {
  const char* name;
  std::vector<std::string> args;  // beside --export DIR
  const char* dir;                // DIR, under the test's directory
  int width, height, scale;
  std::vector<std::string> env = {};
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportPictures : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportPictures, AreTheFramesInMemoryIndexForIndex) {
  const ExportCase& c = GetParam();
  const TempDir temp;
  const fs::path dir = temp.Path() / c.dir;
  std::vector<std::string> args = {"--export", dir.string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const wintest::RunResult run = Export(args, c.env);
  ASSERT_EQ(run.status, wintest::ExitedWith(0)) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(Names(dir), kPictures) << "and nothing else, no temporary file";

  const std::vector<platform::Surface>& frames = wintest::ReferenceFrames(c.width, c.height);
  ASSERT_EQ(frames.size(), kPictures.size());
  const platform::Palette& palette = platform::DefaultPalette();
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE(kPictures[k]);
    Picture picture;
    ASSERT_TRUE(Read(dir / kPictures[k], picture)) << picture.error;
    ASSERT_EQ(picture.colorType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(picture.bitDepth, 8);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), picture.palette.begin(), picture.palette.end()))
        << "not the screen's 256 colours";
    ASSERT_EQ(picture.width, c.width * c.scale);
    ASSERT_EQ(picture.height, c.height * c.scale);
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        differing +=
            picture.samples[static_cast<std::size_t>(y) * picture.width + x] != frames[k].At(x / c.scale, y / c.scale);
    EXPECT_EQ(differing, 0) << "pixels differ from the frame drawn in memory";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, ExportPictures,
    ::testing::Values(ExportCase{"Default", {}, "pictures", 640, 480, 1},
                      // DIR and its parent made; the variable is the display's, not the file's
                      ExportCase{
                          "OddInNewParents", {"--size", "161x121"}, "made/here", 161, 121, 1, {"NAGYITO_SCALE=3"}},
                      ExportCase{"OddScaledTwo", {"--size=161x121", "--scale", "2"}, "pictures", 161, 121, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One pixel, the same throughout: the screen is shown once, but the program still waits
// four times, and each wait is a picture.
TEST(ExportUnchanging, IsStillFourPictures) {
  const TempDir temp;
  const wintest::RunResult run = Export({"--export", temp.Path().string(), "--size", "1x1"});
  ASSERT_EQ(run.status, wintest::ExitedWith(0)) << run.err;
  ASSERT_EQ(Names(temp.Path()), kPictures);
  const std::vector<platform::Surface>& shown = wintest::ReferenceFrames(1, 1);
  ASSERT_FALSE(shown.empty());  // one: the in-memory run records a frame only when it changed
  for (const std::string& name : kPictures) {
    Picture picture;
    ASSERT_TRUE(Read(temp.Path() / name, picture)) << name << ": " << picture.error;
    EXPECT_EQ(picture.samples, shown.front().pixels) << name;
  }
}

// Pictures that replace older ones of the same name, at the sizes with fingerprints.
class ExportedGolden : public ::testing::TestWithParam<golden::FramesCase> {};

TEST_P(ExportedGolden, EachPictureHasItsFramesFingerprint) {
  const golden::FramesCase& c = GetParam();
  const TempDir temp;
  std::ofstream(temp.Path() / "demo2.png") << "an older picture";
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  const wintest::RunResult run = Export({"--export", temp.Path().string(), "--size", size});
  ASSERT_EQ(run.status, wintest::ExitedWith(0)) << run.err;
  ASSERT_EQ(Names(temp.Path()), kPictures);
  for (std::size_t k = 0; k < kPictures.size(); ++k) {
    SCOPED_TRACE(kPictures[k]);
    Picture picture;
    ASSERT_TRUE(Read(temp.Path() / kPictures[k], picture)) << picture.error;
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    EXPECT_EQ(golden::Sha256(picture.samples), c.sha256[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, ExportedGolden, ::testing::ValuesIn(golden::kFrames), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

// What is there before the run at the place the export names (in the test's directory).
enum class Before { Nothing, File, ReadOnlyDirectory, Directory };

struct FailureCase {
  const char* name;
  Before before;
  std::vector<std::string> args;          // "@" stands for the place
  std::string err;                        // likewise
  std::vector<std::string> wrapper = {};  // the command the program runs under
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string BadSize(const std::string& value) {
  return "nagyito: invalid size '" + value + "'; a size is WIDTHxHEIGHT, each from 1 to 16384\n" +
         "Try 'nagyito --help' for more information.\n";
}
FailureCase SizeCase(const char* name, const std::string& value) {
  return {name, Before::Nothing, {"--export", "@", "--size", value}, BadSize(value)};
}
std::string Reason(int error) { return std::strerror(error); }

std::string Replaced(std::string text, const std::string& place) {
  for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos; at += place.size())
    text.replace(at, 1, place);
  return text;
}

class ExportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExportFailure, IsOneLineAndStatusTwoAndLeavesNothing) {
  const FailureCase& c = GetParam();
  const TempDir temp;
  const fs::path dir = temp.Path() / "pictures";
  if (c.before == Before::File) std::ofstream(dir) << "a file";
  if (c.before == Before::Directory || c.before == Before::ReadOnlyDirectory) fs::create_directory(dir);
  std::vector<std::string> args = c.wrapper;
  if (c.before == Before::ReadOnlyDirectory) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not hold for root: run it without the capabilities that pass them by.
    if (geteuid() == 0) {
      if (std::system("setpriv --bounding-set=-all true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "running as root without setpriv (util-linux): permissions cannot hold";
      args = {"setpriv", "--bounding-set=-all", "--inh-caps=-all"};
    }
  }
  args.push_back(NAGYITO_PROGRAM);
  for (const std::string& arg : c.args) args.push_back(Replaced(arg, dir.string()));
  const std::map<std::string, std::string> before = Tree(temp.Path());

  const wintest::RunResult run = wintest::RunToEnd(wintest::ProcessOptions(args, {"DISPLAY", "WAYLAND_DISPLAY"}));
  EXPECT_EQ(run.status, wintest::ExitedWith(2));
  EXPECT_EQ(run.err, Replaced(c.err, dir.string()));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Tree(temp.Path()), before) << "the run left something behind";
}

INSTANTIATE_TEST_SUITE_P(
    Window, ExportFailure,
    ::testing::Values(FailureCase{"FileWhereTheDirectoryShouldBe",
                                  Before::File,
                                  {"--export", "@"},
                                  "nagyito: cannot create directory '@': " + Reason(EEXIST) + "\n"},
                      FailureCase{"FileWhereAParentShouldBe",
                                  Before::File,
                                  {"--export", "@/more"},
                                  "nagyito: cannot create directory '@/more': " + Reason(ENOTDIR) + "\n"},
                      FailureCase{"ReadOnlyDirectory",
                                  Before::ReadOnlyDirectory,
                                  {"--export", "@"},
                                  "nagyito: cannot write '@/demo1.png': " + Reason(EACCES) + "\n"},
                      // Beyond a file size limit a write fails as on a full disk. 16 KiB lets the
                      // first picture through (about 11 KB), not the second (about 21 KB): the first
                      // must go too.
                      FailureCase{"DiskFull",
                                  Before::Directory,
                                  {"--export", "@"},
                                  "nagyito: cannot write '@/demo2.png': " + Reason(EFBIG) + "\n",
                                  {"prlimit", "--fsize=16384"}},
                      SizeCase("NoWidth", "0x480"), SizeCase("NoHeight", "640x0"), SizeCase("TooWide", "16385x10"),
                      SizeCase("HeightMissing", "64x"), SizeCase("WidthMissing", "x64"),
                      SizeCase("NotANumber", "6a4x48"), SizeCase("Negative", "-1x5"), SizeCase("Empty", "")),
    [](const auto& info) { return std::string(info.param.name); });

// Old pictures where a run fails part way or is ended by a signal: the directory keeps
// them all, byte for byte, and nothing of the run.
enum class RunAs { Me, WithoutCapabilities, Nobody };  // the last two differ only for root

struct UndoneCase {
  const char* name;
  std::set<int> old;  // the N of each old demoN.png
  int directoryAt;    // demoN.png is a directory with a file in it (0: none)
  fs::perms mode;     // of the directory
  RunAs runAs;
  int signal;       // sent once the first temporary file is there, during a 16384 x 16384 run (0: none)
  std::string err;  // "@" stands for the directory
};
void PrintTo(const UndoneCase& c, std::ostream* os) { *os << c.name; }

// True once a temporary file appears where `watch` looks, from before the run starts.
bool AwaitTemporary(int watch) {
  alignas(inotify_event) std::array<char, 4096> events{};
  for (pollfd ready{watch, POLLIN, 0}; poll(&ready, 1, wintest::kPatience.count() * 1000) == 1;) {
    const ssize_t size = read(watch, events.data(), events.size());
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
      if (event->len > 0 && std::string(event->name).ends_with(".tmp")) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

class ExportUndone : public ::testing::TestWithParam<UndoneCase> {};

TEST_P(ExportUndone, LeavesTheDirectoryAsItWas) {
  const UndoneCase& c = GetParam();
  std::vector<std::string> args;
  if (c.runAs != RunAs::Me && geteuid() == 0) {
    if (std::system("setpriv --bounding-set=-all true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "running as root without setpriv (util-linux): permissions cannot hold";
    if (c.runAs == RunAs::Nobody)
      args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    else
      args = {"setpriv", "--bounding-set=-all", "--inh-caps=-all"};
  } else if (c.runAs == RunAs::Nobody) {
    GTEST_SKIP() << "pictures of another user's need root to make";
  }
  const TempDir temp;
  fs::permissions(temp.Path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  const fs::path dir = temp.Path() / "pictures";
  fs::create_directory(dir);
  for (int n = 1; n <= 4; ++n) {
    const fs::path picture = dir / ("demo" + std::to_string(n) + ".png");
    if (n == c.directoryAt) {
      fs::create_directory(picture);
      std::ofstream(picture / "inside") << "not a picture";
    } else if (c.old.contains(n)) {
      std::ofstream(picture) << "old picture " << n;
    }
  }
  fs::permissions(dir, c.mode);
  args.insert(args.end(), {NAGYITO_PROGRAM, "--export", dir.string()});
  if (c.signal != 0) args.insert(args.end(), {"--size", "16384x16384"});
  const std::map<std::string, std::string> before = Tree(temp.Path());
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0) << std::strerror(errno);
  ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0) << std::strerror(errno);

  wintest::ProcessOptions options(args, {"DISPLAY", "WAYLAND_DISPLAY"});
  options.noCore = true;  // QUIT's default action
  wintest::Process run(options);
  const bool started = c.signal == 0 || AwaitTemporary(watch);
  close(watch);
  ASSERT_TRUE(started) << run.Report();
  if (c.signal != 0) run.Signal(c.signal);
  const std::optional<wintest::ExitStatus> status = run.Wait(wintest::kPatience);
  const wintest::ExitStatus expected = c.signal != 0 ? wintest::ExitStatus{false, c.signal} : wintest::ExitedWith(2);
  EXPECT_EQ(status, expected) << run.Report();
  EXPECT_EQ(run.Stderr(), Replaced(c.err, dir.string()));
  EXPECT_EQ(Tree(temp.Path()), before);
}

const std::set<int> kAllOld = {1, 2, 3, 4};
constexpr fs::perms kUsual = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kReadOnly = kUsual & ~fs::perms::owner_write;
constexpr fs::perms kSharedSticky = fs::perms::all | fs::perms::sticky_bit;

std::string InTheWay(int n) {
  return "nagyito: cannot write '@/demo" + std::to_string(n) + ".png': " + Reason(EISDIR) + "\n";
}

UndoneCase Signalled(const char* name, int signal) { return {name, kAllOld, 0, kUsual, RunAs::Me, signal, ""}; }

INSTANTIATE_TEST_SUITE_P(Window, ExportUndone,
                         ::testing::Values(UndoneCase{"InTheWayOfDemo1", kAllOld, 1, kUsual, RunAs::Me, 0, InTheWay(1)},
                                           UndoneCase{"InTheWayOfDemo2", kAllOld, 2, kUsual, RunAs::Me, 0, InTheWay(2)},
                                           UndoneCase{"InTheWayOfDemo3", kAllOld, 3, kUsual, RunAs::Me, 0, InTheWay(3)},
                                           UndoneCase{"InTheWayOfDemo4", kAllOld, 4, kUsual, RunAs::Me, 0, InTheWay(4)},
                                           // Two new pictures go in where there were none, then another user's stays.
                                           UndoneCase{"AnotherUsersInASharedDirectory",
                                                      {3},
                                                      0,
                                                      kSharedSticky,
                                                      RunAs::Nobody,
                                                      0,
                                                      "nagyito: cannot write '@/demo3.png': " + Reason(EPERM) + "\n"},
                                           UndoneCase{"ReadOnlyDirectoryOfWritablePictures", kAllOld, 0, kReadOnly,
                                                      RunAs::WithoutCapabilities, 0,
                                                      "nagyito: cannot write '@': " + Reason(EACCES) + "\n"},
                                           Signalled("Sigint", SIGINT), Signalled("Sigterm", SIGTERM),
                                           Signalled("Sighup", SIGHUP), Signalled("Sigquit", SIGQUIT),
                                           Signalled("Sigpipe", SIGPIPE)),
                         [](const auto& info) { return std::string(info.param.name); });

// A new picture gets the mode any new file gets: 0666 less the umask.
struct ModeCase {
  const char* umask;
  fs::perms mode;
};

class ExportMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ExportMode, IsTheUsualLessTheUmask) {
  const TempDir temp;
  std::ofstream(temp.Path() / "demo1.png") << "an older picture";
  const wintest::RunResult run = wintest::RunToEnd(
      wintest::ProcessOptions({"sh", "-c", std::string("umask ") + GetParam().umask + " && exec \"$0\" \"$@\"",
                               NAGYITO_PROGRAM, "--export", temp.Path().string(), "--size", "8x8"},
                              {"DISPLAY", "WAYLAND_DISPLAY"}));
  ASSERT_EQ(run.status, wintest::ExitedWith(0)) << run.err;
  for (const std::string& name : kPictures)
    EXPECT_EQ(fs::status(temp.Path() / name).permissions(), GetParam().mode) << name;
}

constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write;
INSTANTIATE_TEST_SUITE_P(Window, ExportMode,
                         ::testing::Values(ModeCase{"022", kReadWrite | fs::perms::group_read | fs::perms::others_read},
                                           ModeCase{"077", kReadWrite}),
                         [](const auto& info) { return std::string("Umask") + info.param.umask; });

}  // namespace
