// The console reports virtual keys like the window does, with the typed character
// beside them; the window's mapping decides which keys have codes of their own.
#include "platform/backends/win32/terminal_win32_keys.h"

#include <vector>

#include "platform/backends/win32/win32_virtual_keys.h"

namespace platform {

KeyCodes ConsoleKeys::Read(const KEY_EVENT_RECORD& key) {
  const char16_t unit = static_cast<char16_t>(key.uChar.UnicodeChar);
  const DWORD state = key.dwControlKeyState;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  if (key.wVirtualKeyCode == VK_MENU) {
    // Held, Alt repeats its press, which leaves an entry going. Its release repeats the
    // last character typed with it; only an entry's is new.
    if (key.bKeyDown) return KeyCodes::None();
    const bool entered = keypadEntry_;
    keypadEntry_ = false;
    return entered && unit != 0 ? CodesForText(unit) : KeyCodes::None();
  }
  if (!key.bKeyDown) return KeyCodes::None();
  if (alt && !ctrl && IsKeypadDigit(key.wVirtualKeyCode, (state & ENHANCED_KEY) != 0)) {
    keypadEntry_ = true;
    return KeyCodes::None();
  }
  keypadEntry_ = false;  // any other key ends the entry unfinished
  const bool shift = (state & SHIFT_PRESSED) != 0;
  const unsigned scan = (state & ENHANCED_KEY) != 0 ? 0 : key.wVirtualScanCode;
  const KeyCodes own = CodesFor(KeyDownInLayout(key.wVirtualKeyCode, scan, {ctrl, alt, shift}));
  // With Ctrl or Alt alone a PC gives the key's own codes or nothing (Ctrl+1, Alt+é).
  if (own.count != 0 || unit == 0 || ctrl != alt) return own;
  // AltGr reads as Ctrl+Alt and types a character. One beyond 16 bits comes as two
  // presses, a surrogate each, and counts once, at the second.
  std::vector<char32_t> characters;
  joiner_.Feed(unit, characters);
  KeyCodes codes;
  for (const char32_t c : characters)
    if (const KeyCodes typed = CodesForText(c); typed.count != 0) codes.code[codes.count++] = typed.code[0];
  return codes;
}

}  // namespace platform
