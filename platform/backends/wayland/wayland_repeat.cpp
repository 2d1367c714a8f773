/*
 * Turns a held key into a count of due repeats, kept by a timer descriptor. Start arms it, Stop
 * disarms it and forgets the key, and Due reads what has expired. SetRate stores what Start uses
 * and restarts a key already held.
 */
#include "platform/backends/wayland/wayland_repeat.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

timespec Milliseconds(long ms) { return {ms / 1000, (ms % 1000) * 1000000}; }

}  // namespace

KeyRepeat::KeyRepeat() : timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

void KeyRepeat::SetRate(int perSecond, int delayMs) {
  perSecond_ = perSecond > 0 ? perSecond : 0;
  // At least 1, as a first expiry of zero would disarm the timer.
  delayMs_ = delayMs > 0 ? delayMs : 1;
  if (key_) Start(*key_);
}

void KeyRepeat::Start(std::uint32_t key) {
  if (perSecond_ == 0) {
    Stop();
    return;
  }
  key_ = key;
  itimerspec when{};
  when.it_value = Milliseconds(delayMs_);
  // 30 a second gives 33 ms; above 1000 the division gives 0, which would fire only once, so 1 is
  // used.
  when.it_interval = Milliseconds(1000 / perSecond_ > 0 ? 1000 / perSecond_ : 1);
  timerfd_settime(timer_.Get(), 0, &when, nullptr);
}

void KeyRepeat::Stop() {
  key_.reset();
  const itimerspec off{};
  timerfd_settime(timer_.Get(), 0, &off, nullptr);
}

std::uint64_t KeyRepeat::Due() {
  std::uint64_t expirations = 0;
  // The descriptor does not block: with nothing expired the read fails and no repeat is due.
  if (read(timer_.Get(), &expirations, sizeof expirations) != sizeof expirations) return 0;
  return key_ ? expirations : 0;
}

}  // namespace platform::wayland
