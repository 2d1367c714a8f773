// The seat's keyboard through xkbcommon: each key press as the key and the text it
// typed, as under X11, and its repeat while it is held.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/backends/wayland/wayland_objects.h"
#include "platform/backends/wayland/wayland_repeat.h"
#include "platform/screen.h"

namespace platform::wayland {

class Keyboard {
 public:
  Keyboard(std::deque<ScreenEvent>& events, KeyRepeat& repeat);

  // Listens to `seat` for a keyboard; at once, before its first event is dispatched.
  void Attach(wl_seat* seat);
  // The held key pressed again as often as its repeat is due, with the modifiers as
  // they are now.
  void Repeated();
  // Compiles a keymap that has come and is not yet read: before the next key, or once
  // the first frame has gone, as it takes longer than anything else that frame waits on.
  void Prepare();

 private:
  void Key(std::uint32_t key, std::uint32_t state);
  void Modifiers();
  void Press(std::uint32_t xkbKey);
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;

  std::deque<ScreenEvent>& events_;
  KeyRepeat& repeat_;
  Owned<xkb_context> context_;
  Owned<xkb_keymap> keymap_;
  Owned<xkb_state> state_;
  Owned<wl_keyboard> keyboard_;
  Fd pendingKeymap_;  // its text, `pendingSize_` bytes
  std::uint32_t pendingSize_ = 0;
  std::uint32_t depressed_ = 0, latched_ = 0, locked_ = 0, group_ = 0;  // the last modifiers
};

}  // namespace platform::wayland
