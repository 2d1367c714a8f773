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

std::uint8_t LetterScanCode(char32_t letter) {
  // The PC keyboard's rows: Q..P from 16, A..L from 30, Z..M from 44.
  static constexpr std::uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter < U'a' || letter > U'z') return 0;
  return kScan[letter - U'a'];
}

namespace {

constexpr std::uint8_t kNulScanCode = 3;

// Ctrl with a key that types no letter: the ASCII controls a PC keyboard gives.
KeyCodes CtrlCharacter(char32_t character) {
  switch (character) {
    case U'[': return KeyCodes::One(27);
    case U'\\': return KeyCodes::One(28);
    case U']': return KeyCodes::One(29);
    case U'6':
    case U'^': return KeyCodes::One(30);
    case U'-':
    case U'_': return KeyCodes::One(31);
    case U'2':
    case U'@':
    case U' ': return KeyCodes::Extended(kNulScanCode);
    default: return KeyCodes::None();
  }
}

}  // namespace

KeyCodes CodesFor(const KeyDown& down) {
  // Ctrl and Alt together are AltGr on many keyboards: its text event says what it typed.
  const bool ctrlOnly = down.ctrl && !down.alt;
  const bool altOnly = down.alt && !down.ctrl;
  switch (down.key) {
    case Key::NoCode: return KeyCodes::None();
    case Key::Character: return ctrlOnly ? CtrlCharacter(down.character) : KeyCodes::None();
    case Key::Letter: {
      const std::uint8_t scan = LetterScanCode(down.character);
      if (scan == 0) return KeyCodes::None();
      // Neither has a text event of its own, so their codes come from here.
      if (ctrlOnly) return KeyCodes::One(static_cast<std::uint8_t>(down.character - U'a' + 1));
      if (altOnly) return KeyCodes::Extended(scan);
      return KeyCodes::None();
    }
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
