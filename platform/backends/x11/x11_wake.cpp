// The eventfd behind a wake: a counter the poster adds to and the waiter empties.
#include "platform/backends/x11/x11_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::x11 {

WakeFd::WakeFd() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeFd::~WakeFd() {
  if (fd_ >= 0) close(fd_);
}

void WakeFd::Post() {
  const std::uint64_t one = 1;
  // Full only after 2^64 - 2 posts not taken; then a wake is due anyway.
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

bool WakeFd::Take() {
  std::uint64_t count = 0;
  return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

}  // namespace platform::x11
