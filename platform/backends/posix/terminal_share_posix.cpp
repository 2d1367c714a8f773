// The file is named after the terminal's device and the process group, so separate
// jobs (which the shell comes between) keep their own modes. Two locked bytes tell
// the rest: the guard, held around each join and leave so that deciding "first" or
// "last" and acting on it is one step, and one shared lock for every instance holding
// the terminal. The locks belong to the open file, so a killed instance holds none.
// The last one removes the file; one that opened it just before checks, under the
// guard, that it is still the file the name gives.
#include "platform/backends/posix/terminal_share_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr off_t kGuard = 0;
constexpr off_t kHolders = 1;
constexpr int kOpenAttempts = 8;

// What the file holds: a tag that says whose layout it is, then the mode.
struct Stored {
  std::array<char, 8> tag;
  termios mode;
};
constexpr std::array<char, 8> kTag{'n', 'a', 'g', 'y', 'i', 't', 'o', static_cast<char>(sizeof(termios) & 0x7F)};

enum class State : int { Alone, Holding, Leaving, LeftRestored, LeftKept };
std::atomic<State> state{State::Alone};
static_assert(std::atomic<State>::is_always_lock_free, "read from signal handlers");
// Set while Holding, and then only read, by handlers too.
int file = -1;
std::array<char, 256> path{};

bool Lock(off_t at, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  for (;;) {
    if (fcntl(file, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void Close() {
  if (file >= 0) close(file);
  file = -1;
}

// Opens the group's file and takes its guard; false, with nothing open, where there
// is none to be had (no writable folder, someone else's file).
bool OpenGuarded() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || dir[0] != '/') dir = "/tmp";
  struct stat tty {};
  if (fstat(kInput, &tty) != 0) return false;
  const int length = std::snprintf(path.data(), path.size(), "%s/nagyito-tty-%llx-%ld", dir,
                                   static_cast<unsigned long long>(tty.st_rdev), static_cast<long>(getpgrp()));
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return false;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    file = open(path.data(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return false;
    struct stat opened {};
    if (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != geteuid() ||
        !Lock(kGuard, F_WRLCK, true)) {
      Close();
      return false;
    }
    struct stat named {};
    if (stat(path.data(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) return true;
    Close();  // removed by the last holder meanwhile: a new one is due
  }
  return false;
}

}  // namespace

termios JoinTerminal(const termios& found) {
  if (state.load() != State::Alone || !OpenGuarded()) return found;
  termios own = found;
  if (Lock(kHolders, F_WRLCK, false)) {
    // No one else holds the terminal: the mode found is the group's.
    const Stored stored{kTag, found};
    if (pwrite(file, &stored, sizeof stored, 0) != static_cast<ssize_t>(sizeof stored)) {
      Close();
      return found;
    }
  } else {
    Stored stored{};
    if (pread(file, &stored, sizeof stored, 0) == static_cast<ssize_t>(sizeof stored) && stored.tag == kTag)
      own = stored.mode;
  }
  if (!Lock(kHolders, F_RDLCK, false)) {
    Close();
    return found;
  }
  Lock(kGuard, F_UNLCK, false);
  state = State::Holding;
  return own;
}

void LeaveTerminal(void (*restore)()) {
  State was = State::Holding;
  if (!state.compare_exchange_strong(was, State::Leaving)) {
    if (was == State::Alone || was == State::LeftRestored) restore();
    return;  // kept for the others, or being left on another thread
  }
  const bool guarded = Lock(kGuard, F_WRLCK, true);
  // Without the guard, better to restore than to leave the terminal raw.
  const bool last = !guarded || Lock(kHolders, F_WRLCK, false);
  if (last) {
    restore();
    unlink(path.data());
  }
  Lock(kHolders, F_UNLCK, false);
  Lock(kGuard, F_UNLCK, false);
  state = last ? State::LeftRestored : State::LeftKept;
}

void ForgetTerminal() {
  Close();
  state = State::Alone;
}

}  // namespace platform
