// The seat's keyboard through xkbcommon: each key press as the key and the text it
// typed, as under X11, and its repeat while it is held. Keysyms go through the table
// X11 shares (the key's level-0 keysym, the keypad's as Num Lock and Shift choose it),
// and the text through the pairing X11 uses, so that both window systems read a key alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/backends/wayland/wayland_objects.h"
#include "platform/backends/wayland/wayland_repeat.h"
#include "platform/key_press.h"
#include "platform/keysyms.h"
#include "platform/screen.h"
#include "platform/utf8.h"

namespace platform::wayland {

class Keyboard {
 public:
  Keyboard(std::deque<ScreenEvent>& events, KeyRepeat& repeat) : events_(events), repeat_(repeat) {
    // xkbcommon writes its complaints to standard error otherwise.
    if (context_) xkb_context_set_log_fn(context_.get(), [](xkb_context*, xkb_log_level, const char*, va_list) {});
  }

  // Listens to `seat` for a keyboard; at once, before its first event is dispatched.
  void Attach(wl_seat* seat) { wl_seat_add_listener(seat, &kSeatListener, this); }

  // The held key pressed again as often as its repeat is due, with the modifiers as
  // they are now.
  void Repeated() {
    const std::uint64_t times = repeat_.Due();
    Prepare();
    const auto key = repeat_.Key();
    if (!key || !state_) return;
    for (std::uint64_t i = 0; i < times; ++i) Press(*key);
  }

  // Compiles a keymap that has come and is not yet read: before the next key, or once
  // the first frame has gone, as it takes longer than anything else that frame waits on.
  void Prepare() {
    if (!pendingKeymap_) return;
    const Fd owned = std::move(pendingKeymap_);
    // Private: from version 7 of the seat the compositor may share one read-only copy.
    const Mapping text = Map(owned.Get(), pendingSize_, PROT_READ, MAP_PRIVATE);
    if (!text) return;
    const char* chars = static_cast<const char*>(text.get());
    Owned<xkb_keymap> keymap(xkb_keymap_new_from_buffer(context_.get(), chars, strnlen(chars, pendingSize_),
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    Owned<xkb_state> state(keymap ? xkb_state_new(keymap.get()) : nullptr);
    if (!state) return;
    repeat_.Stop();
    state_ = std::move(state);
    keymap_ = std::move(keymap);
    Modifiers();
  }

 private:
  // Keycodes on the wire are evdev's; xkbcommon's are 8 above.
  static constexpr std::uint32_t kEvdevOffset = 8;

  void Key(std::uint32_t key, std::uint32_t state) {
    Prepare();
    if (!state_) return;
    const std::uint32_t xkbKey = key + kEvdevOffset;
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
      if (repeat_.Key() == xkbKey) repeat_.Stop();
      return;
    }
    Press(xkbKey);
    if (xkb_keymap_key_repeats(keymap_.get(), xkbKey))
      repeat_.Start(xkbKey);
    else
      repeat_.Stop();
  }

  void Modifiers() {
    if (state_ && !pendingKeymap_) xkb_state_update_mask(state_.get(), depressed_, latched_, locked_, 0, 0, group_);
  }

  // The keysym of `xkbKey` at `level` of its layout, NoSymbol where there is not one.
  xkb_keysym_t LevelKeysym(std::uint32_t xkbKey, xkb_layout_index_t layout, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    const int count = layout == XKB_LAYOUT_INVALID
                          ? 0
                          : xkb_keymap_key_get_syms_by_level(keymap_.get(), xkbKey, layout, level, &syms);
    return count == 1 ? syms[0] : XKB_KEY_NoSymbol;
  }

  bool Active(const char* modifier) const {
    return xkb_state_mod_name_is_active(state_.get(), modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
  }

  void Press(std::uint32_t xkbKey) {
    xkb_state* state = state_.get();
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, xkbKey);
    const xkb_keysym_t unshifted = LevelKeysym(xkbKey, layout, 0), shifted = LevelKeysym(xkbKey, layout, 1);
    const bool ctrl = Active(XKB_MOD_NAME_CTRL), alt = Active(XKB_MOD_NAME_ALT), shift = Active(XKB_MOD_NAME_SHIFT);
    char utf8[64];
    // The length it would have needed when the text is longer than the buffer.
    const int length = std::min(xkb_state_key_get_utf8(state, xkbKey, utf8, sizeof utf8), int{sizeof utf8} - 1);
    std::vector<char32_t> text =
        length > 0 ? DecodeUtf8(std::string_view(utf8, static_cast<std::size_t>(length))) : std::vector<char32_t>{};
    xkb_keysym_t keysym = KeyKeysym(unshifted, shifted);
    if (IsKeypadKeysym(unshifted)) {
      // A PC's Shift inverts Num Lock there, which xkb leaves to the layout.
      keysym = KeypadKeysym(unshifted, shifted, Active(XKB_MOD_NAME_NUM), shift);
      const char32_t typed = xkb_keysym_to_utf32(keysym);
      text = typed != 0 ? std::vector<char32_t>{typed} : std::vector<char32_t>{};
    }
    // Alt that chose no other level is Alt, not AltGr: the key's codes alone count, as
    // on a PC, whatever its level typed (Alt with the French 1 key, '&').
    const xkb_mod_index_t altIndex = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_ALT);
    if (alt && !ctrl && altIndex != XKB_MOD_INVALID && xkb_state_mod_index_is_consumed(state, xkbKey, altIndex) == 0)
      text.clear();
    const KeyDown down = ByPlaceWithAlt(KeyDownFromKeysym(keysym, ctrl, alt, shift), xkbKey - kEvdevOffset);
    QueueKeyPress(down, std::u32string_view(text.data(), text.size()), events_);
  }

  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;

  std::deque<ScreenEvent>& events_;
  KeyRepeat& repeat_;
  Owned<xkb_context> context_{xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)};
  Owned<xkb_keymap> keymap_;
  Owned<xkb_state> state_;
  Owned<wl_keyboard> keyboard_;
  Fd pendingKeymap_;  // its text, `pendingSize_` bytes
  std::uint32_t pendingSize_ = 0;
  std::uint32_t depressed_ = 0, latched_ = 0, locked_ = 0, group_ = 0;  // the last modifiers
};

inline const wl_seat_listener Keyboard::kSeatListener = {
    [](void* data, wl_seat* seat, std::uint32_t capabilities) {
      auto* self = static_cast<Keyboard*>(data);
      const bool has = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
      if (has && !self->keyboard_) {
        self->keyboard_.reset(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(self->keyboard_.get(), &kKeyboardListener, self);
      } else if (!has && self->keyboard_) {
        self->repeat_.Stop();
        self->keyboard_.reset();
      }
    },
    kNothing,
};

inline const wl_keyboard_listener Keyboard::kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
      auto* self = static_cast<Keyboard*>(data);
      Fd owned(fd);
      if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !self->context_ || size == 0) return;
      self->pendingKeymap_ = std::move(owned);
      self->pendingSize_ = size;
    },
    kNothing,
    // Keys held as the focus leaves are not to go on repeating.
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) { static_cast<Keyboard*>(data)->repeat_.Stop(); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
      static_cast<Keyboard*>(data)->Key(key, state);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) {
      auto* self = static_cast<Keyboard*>(data);
      self->depressed_ = depressed;
      self->latched_ = latched;
      self->locked_ = locked;
      self->group_ = group;
      self->Modifiers();
    },
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
      static_cast<Keyboard*>(data)->repeat_.SetRate(rate, delay);
    },
};

}  // namespace platform::wayland
