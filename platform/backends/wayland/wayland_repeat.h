// A held key's repeat, as the compositor's rate and delay ask: a timer descriptor that
// is armed only while a repeating key is down, so that waiting costs nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

class KeyRepeat {
 public:
  KeyRepeat();
  explicit operator bool() const { return static_cast<bool>(timer_); }
  int Descriptor() const { return timer_.Get(); }

  // Repeats a second and the delay before the first, from wl_keyboard.repeat_info; a
  // rate of 0 repeats nothing.
  void SetRate(int perSecond, int delayMs);
  void Start(std::uint32_t key);
  void Stop();
  std::optional<std::uint32_t> Key() const { return key_; }
  // How many repeats are due since the last call (the timer is read).
  std::uint64_t Due();

 private:
  Fd timer_;
  std::optional<std::uint32_t> key_;
  int perSecond_ = 25;  // until the compositor says
  int delayMs_ = 600;
};

}  // namespace platform::wayland
