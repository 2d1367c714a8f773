// What a key press means to ReadKey: one code for an ordinary key, a zero and then
// the PC scan code for a function or cursor key. Window backends and the terminal
// both reduce their key events to these codes.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The codes one key press yields, in the order ReadKey hands them out.
struct KeyCodes {
  std::array<std::uint8_t, 2> code{};
  std::uint8_t count = 0;  // 0: the key yields nothing (a modifier, an unknown key)

  static constexpr KeyCodes None() { return {}; }
  static constexpr KeyCodes One(std::uint8_t c) { return {{c, 0}, 1}; }
  static constexpr KeyCodes Extended(std::uint8_t scan) { return {{0, scan}, 2}; }
  friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

// Ctrl with 2, @ or Space, and the terminal's NUL byte.
constexpr KeyCodes kNulKey = KeyCodes::Extended(3);

// Keys by what they do, independent of any windowing API. The named keys, Enter
// onwards, each have codes of their own.
// clang-format off
enum class Key : std::uint8_t {
  NoCode,     // modifiers alone, lock keys, keys without a code: count for nothing
  Character,  // its code comes with the text event that follows
  Letter,     // a..z: a character, but with Ctrl it has a code of its own
  Enter, Escape, Backspace, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
};
// clang-format on

// The modifiers held with a key, as far as a PC's codes tell them apart.
struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// A key going down in a window. Releases never reach the keyboard layer.
struct KeyDown {
  Key key = Key::NoCode;
  // The key's own character, unshifted, for Letter ('a'..'z') and Character keys
  // ('[', '2', ' ', ...); 0 where the backend cannot tell.
  char32_t character = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;  // matters for Tab and the function keys alone
};

// A capital A..Z as its small letter, which is what names a letter key whether
// Shift or Caps Lock made it a capital; anything else as it is.
constexpr char32_t SmallLetter(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// The codes of a key going down, as a PC's enhanced keyboard gives them. A named key
// has a code each plain, with Shift, with Ctrl and with Alt (Alt before Ctrl before
// Shift when several are held): F1 is 0, 59 and Shift+F1 0, 84, Shift+Tab 0, 15,
// Ctrl+Left 0, 115, Alt+Enter 0, 28. Ctrl with a letter is 1..26; Ctrl with [ \ ] 6 -
// the controls 27..31, with 2, @ or Space the NUL key (0, 3), with anything else
// nothing. Alt with a letter, a digit, - = or the punctuation keys [ ] ; ' ` \ , . /
// is 0 and that key's scan code (Alt+X 0, 45; Alt+1 0, 120), with anything else
// nothing. Ctrl and Alt together are AltGr for a character: its text says what it
// typed. Plain characters yield nothing here, since their text event carries them.
KeyCodes CodesFor(const KeyDown& down);

// The PC scan code of letter key 'a'..'z' (Alt+X gives 0, 45); 0 for anything else.
std::uint8_t LetterScanCode(char32_t letter);

// The US layout's character at PC scan code `scan` among the main block's digit and
// punctuation keys (2 is '1', 12 '-', 53 '/'); 0 elsewhere. Alt goes by a key's place
// there, whatever the layout types on it: Alt with the key left of 2 is 0, 120.
char32_t UsCharacterAtScanCode(unsigned scan);

// The code of one typed character: its code page 437 byte, '?' where it has none.
KeyCodes CodesForText(char32_t character);

// 0 and the scan code for function and cursor keys; None for the others.
KeyCodes ExtendedCodes(Key key);

}  // namespace platform
