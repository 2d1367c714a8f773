#include "platform/picture_set.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/halt.h"
#include "platform/picture_file.h"

namespace platform {
namespace {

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
  if (const std::optional<std::string> failure = WritePicture(fd, surface, palette, scale))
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
