// The PC keyboard's codes for the keys a window reports.
#include "platform/keys.h"

#include "platform/cp437.h"

namespace platform {

KeyCodes ExtendedCodes(Key key) {
  switch (key) {
    case Key::F1: return KeyCodes::Extended(59);
    case Key::F2: return KeyCodes::Extended(60);
    case Key::F3: return KeyCodes::Extended(61);
    case Key::F4: return KeyCodes::Extended(62);
    case Key::F5: return KeyCodes::Extended(63);
    case Key::F6: return KeyCodes::Extended(64);
    case Key::F7: return KeyCodes::Extended(65);
    case Key::F8: return KeyCodes::Extended(66);
    case Key::F9: return KeyCodes::Extended(67);
    case Key::F10: return KeyCodes::Extended(68);
    case Key::F11: return KeyCodes::Extended(133);
    case Key::F12: return KeyCodes::Extended(134);
    case Key::Home: return KeyCodes::Extended(71);
    case Key::Up: return KeyCodes::Extended(72);
    case Key::PageUp: return KeyCodes::Extended(73);
    case Key::Left: return KeyCodes::Extended(75);
    case Key::Right: return KeyCodes::Extended(77);
    case Key::End: return KeyCodes::Extended(79);
    case Key::Down: return KeyCodes::Extended(80);
    case Key::PageDown: return KeyCodes::Extended(81);
    case Key::Insert: return KeyCodes::Extended(82);
    case Key::Delete: return KeyCodes::Extended(83);
    default: return KeyCodes::None();
  }
}

KeyCodes CodesFor(const KeyDown& down) {
  switch (down.key) {
    case Key::NoCode:
    case Key::Character: return KeyCodes::None();
    case Key::Letter:
      // Ctrl+letter has no text event, so its control code comes from here.
      if (down.ctrl && !down.alt && down.letter >= 'a' && down.letter <= 'z')
        return KeyCodes::One(static_cast<std::uint8_t>(down.letter - 'a' + 1));
      return KeyCodes::None();
    case Key::Enter: return KeyCodes::One(13);
    case Key::Escape: return KeyCodes::One(27);
    case Key::Backspace: return KeyCodes::One(8);
    case Key::Tab: return KeyCodes::One(9);
    default: return ExtendedCodes(down.key);
  }
}

KeyCodes CodesForText(char32_t character) {
  if (character < 0x20 || character == 0x7F) return KeyCodes::None();  // keys, not text
  return KeyCodes::One(UnicodeToCp437(character).value_or('?'));
}

}  // namespace platform
