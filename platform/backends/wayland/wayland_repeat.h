// A held key's repeat, as the compositor's rate and delay ask: a timer descriptor that
// is armed only while a repeating key is down, so that waiting costs nothing.
#pragma once

#include <sys/timerfd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

class KeyRepeat {
 public:
  explicit operator bool() const { return static_cast<bool>(timer_); }
  int Descriptor() const { return timer_.Get(); }
  std::optional<std::uint32_t> Key() const { return key_; }

  // Repeats a second and the delay before the first, from wl_keyboard.repeat_info; a
  // rate of 0 repeats nothing.
  void SetRate(int perSecond, int delayMs) {
    perSecond_ = std::max(perSecond, 0);
    delayMs_ = std::max(delayMs, 1);
    if (key_) Start(*key_);
  }
  void Start(std::uint32_t key) {
    if (perSecond_ == 0) return Stop();
    key_ = key;
    // In nanoseconds, so that a rate that does not divide a second keeps its pace.
    Arm(std::int64_t{delayMs_} * kMillisecond, std::max(kSecond / perSecond_, std::int64_t{1}));
  }
  void Stop() {
    key_.reset();
    Arm(0, 0);
  }
  // How many repeats are due since the last call (the timer is read).
  std::uint64_t Due() {
    std::uint64_t expirations = 0;
    if (read(timer_.Get(), &expirations, sizeof expirations) != sizeof expirations) return 0;
    return key_ ? expirations : 0;
  }

 private:
  static constexpr std::int64_t kSecond = 1000000000, kMillisecond = 1000000;

  void Arm(std::int64_t firstNs, std::int64_t everyNs) {
    const auto in = [](std::int64_t ns) { return timespec{ns / kSecond, static_cast<long>(ns % kSecond)}; };
    const itimerspec when{in(everyNs), in(firstNs)};
    timerfd_settime(timer_.Get(), 0, &when, nullptr);
  }

  Fd timer_{timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)};
  std::optional<std::uint32_t> key_;
  int perSecond_ = 25;  // until the compositor says
  int delayMs_ = 600;
};

}  // namespace platform::wayland
