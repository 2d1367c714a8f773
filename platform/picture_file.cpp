#include "platform/picture_file.h"

#include <fcntl.h>
#include <png.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/halt.h"
#include "platform/magnify.h"
#include "platform/pixel_format.h"

namespace platform {
namespace {

// Where libpng's output goes, and why it stopped: an errno, or libpng's own message.
struct Sink {
  std::FILE* file = nullptr;
  int error = 0;
  std::array<char, 160> message{};  // no allocation where libpng calls back
};

void WriteData(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, sink->file) == size) return;
  sink->error = errno != 0 ? errno : EIO;
  png_error(png, "write failed");
}

void FlushData(png_structp) {}  // flushed once, at the end

// libpng's failures come back to Encode; it prints nothing itself.
[[noreturn]] void Failed(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  if (sink->message[0] == '\0') std::snprintf(sink->message.data(), sink->message.size(), "%s", message);
  png_longjmp(png, 1);
}
void Warned(png_structp, png_const_charp) {}

// True when the whole picture went to sink.file. Row by row, not through libpng's
// simplified writer, which takes the whole picture at once: a 16384 x 16384 surface
// magnified 8 times is 16 GB of it, where one row is 128 KB. `magnified` holds that
// row when scale > 1.
// No object with a destructor may be made between setjmp and the last libpng call: a
// failure jumps over it.
bool Encode(Sink& sink, const Surface& surface, const Palette& palette, int scale, std::vector<png_byte>& magnified) {
  const PixelTable rgb = PixelTableFor(kRgb, palette);
  std::array<png_color, 256> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
  static const PixelTable kIndices = PixelTableFor(kIndex);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Failed, Warned);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    sink.error = ENOMEM;
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int width = surface.width * scale;
  png_set_write_fn(png, &sink, WriteData, FlushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(surface.height) * scale, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    const std::uint8_t* row = &surface.pixels[static_cast<std::size_t>(y) * surface.width];
    if (scale == 1) {
      png_write_row(png, row);
      continue;
    }
    MagnifyRow<1>(row, width, scale, kIndices, magnified.data());
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, magnified.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string Reason(const Sink& sink) {
  if (sink.error != 0) return std::strerror(sink.error);
  return sink.message[0] == '\0' ? "unknown failure" : sink.message.data();
}

// Encodes into `fd`, syncs and closes it: the reason it failed, or nothing.
std::optional<std::string> WriteAndClose(int fd, const Surface& surface, const Palette& palette, int scale,
                                         std::vector<png_byte>& magnified) {
  Sink sink;
  sink.file = fdopen(fd, "wb");
  if (sink.file == nullptr) {
    const int error = errno;
    close(fd);
    return std::strerror(error);
  }
  static constexpr std::size_t kBuffer = 1 << 16;
  std::setvbuf(sink.file, nullptr, _IOFBF, kBuffer);
  const bool complete = Encode(sink, surface, palette, scale, magnified);
  if (complete && (std::fflush(sink.file) != 0 || fsync(fd) != 0)) sink.error = errno;
  const bool closed = std::fclose(sink.file) == 0;
  if (complete && sink.error == 0 && !closed) sink.error = errno;
  if (complete && sink.error == 0) return std::nullopt;
  return Reason(sink);
}

PictureError CannotWrite(const std::string& path, const std::string& reason) {
  return PictureError("cannot write '" + path + "': " + reason);
}

// Room for any path a system call takes, with a temporary name's suffix.
using Path = std::array<char, PATH_MAX + 32>;

struct Entry {
  std::string path;
  Path temporary{};  // the new picture until it is in place; read by the signal handler
  Path kept{};       // the old one, while the new ones go in
  bool hasKept = false;
  bool placed = false;
};
std::array<Entry, PictureSet::kMaxPictures> entries;
int count = 0;  // entries with a temporary file; changed only with the ending signals held

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> installed{};

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

// The ending signals wait while the set changes, so that their handler finds it whole.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t signals = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Async-signal-safe.
void RemoveTemporaries() {
  for (int i = 0; i < count; ++i) unlink(entries[i].temporary.data());
  count = 0;
}

void OnEndingSignal(int signal) {
  RemoveTemporaries();
  // SA_RESETHAND has put the default action back; it ends the process once the
  // handler returns and the signal is no longer blocked.
  raise(signal);
}

// A new file beside `path`, with the mode a new file gets here (unlike mkstemp's 0600).
int CreateBeside(const std::string& path, Path& temporary) {
  for (int attempt = 0;; ++attempt) {
    const int length = std::snprintf(temporary.data(), temporary.size(), "%s.%d.%d.tmp", path.c_str(),
                                     static_cast<int>(getpid()), attempt);
    if (length < 0 || static_cast<std::size_t>(length) >= temporary.size()) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = open(temporary.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 99) return fd;
  }
}

// Keeps the old picture under entry.kept: as a second name for it, or where the file
// system has no hard links, as its only one. 0, also when there is none, or an errno.
int KeepAside(Entry& entry) {
  const char* path = entry.path.c_str();
  if (link(path, entry.kept.data()) == 0) {
    entry.hasKept = true;
    return 0;
  }
  if (errno == ENOENT) return 0;
  if (errno == EEXIST) return EEXIST;  // a file left with our name: not ours to replace
  struct stat status {};
  if (lstat(path, &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;  // what the rename would meet
  if (rename(path, entry.kept.data()) == 0) {
    entry.hasKept = true;
    return 0;
  }
  return errno == ENOENT ? 0 : errno;
}

// Every old picture back in its place and every new one gone. A kept second name for
// a picture still in place renames onto itself, which does nothing, and goes.
void PutBack() {
  for (int i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    if (entry.hasKept) {
      std::rename(entry.kept.data(), entry.path.c_str());
      unlink(entry.kept.data());
    } else if (entry.placed) {
      unlink(entry.path.c_str());
    }
  }
  RemoveTemporaries();
}

}  // namespace

PictureSet::PictureSet() {
  struct sigaction ours {};
  ours.sa_handler = OnEndingSignal;
  ours.sa_mask = EndingSignals();
  ours.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // What the caller ignores (nohup, a background start) stays ignored.
    installed[i] = sigaction(kEndingSignals[i], nullptr, &previous[i]) == 0 &&
                   ((previous[i].sa_flags & SA_SIGINFO) != 0 || previous[i].sa_handler != SIG_IGN) &&
                   sigaction(kEndingSignals[i], &ours, nullptr) == 0;
  }
  AddRelease(RemoveTemporaries);
}

PictureSet::~PictureSet() {
  RemoveRelease(RemoveTemporaries);
  RemoveTemporaries();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (std::exchange(installed[i], false)) sigaction(kEndingSignals[i], &previous[i], nullptr);
}

int PictureSet::Size() const { return count; }

void PictureSet::Add(const std::string& path, const Surface& surface, const Palette& palette, int scale) {
  if (count == kMaxPictures) std::abort();  // a programming error, not a user's
  std::vector<png_byte> magnified(scale > 1 ? static_cast<std::size_t>(surface.width) * scale : 0);
  Entry& entry = entries[count];
  entry = Entry{path};
  int fd = -1;
  {
    const SignalsHeld held;
    fd = CreateBeside(path, entry.temporary);
    if (fd >= 0) ++count;
  }
  if (fd < 0) {
    const int error = errno;
    std::string named = path;
    // An old picture that could be replaced would hide that the directory cannot be written.
    if (struct stat status{}; (error == EACCES || error == EROFS) && lstat(path.c_str(), &status) == 0) {
      const std::size_t slash = path.rfind('/');
      named = slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
    }
    throw CannotWrite(named, std::strerror(error));
  }
  entry.kept = entry.temporary;
  std::memcpy(entry.kept.data() + std::strlen(entry.kept.data()) - 3, "old", 3);
  // On a failure the set removes the file with the others.
  if (const std::optional<std::string> failure = WriteAndClose(fd, surface, palette, scale, magnified))
    throw CannotWrite(path, *failure);
}

void PictureSet::PutInPlace() {
  // Held throughout: a signal meanwhile ends the process after, with all in place or none.
  const SignalsHeld held;
  for (int i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    int error = KeepAside(entry);
    if (error == 0 && std::rename(entry.temporary.data(), entry.path.c_str()) != 0) error = errno;
    if (error != 0) {
      PutBack();
      throw CannotWrite(entry.path, std::strerror(error));
    }
    entry.placed = true;
  }
  for (int i = 0; i < count; ++i)
    if (entries[i].hasKept) unlink(entries[i].kept.data());
  count = 0;
}

}  // namespace platform
