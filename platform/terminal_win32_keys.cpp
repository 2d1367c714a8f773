// The console reports virtual keys like the window does, with the typed character
// beside them; the window's mapping decides which keys have codes of their own.
#include "platform/terminal_win32_keys.h"

#include "platform/screen_win32_keys.h"

namespace platform {

KeyCodes CodesFromConsoleKey(const KEY_EVENT_RECORD& key) {
  const char16_t unit = static_cast<char16_t>(key.uChar.UnicodeChar);
  if (!key.bKeyDown) {
    if (key.wVirtualKeyCode == VK_MENU && unit != 0) return CodesForText(unit);
    return KeyCodes::None();
  }
  const DWORD state = key.dwControlKeyState;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const KeyDown down = KeyDownFromVirtualKey(key.wVirtualKeyCode, ctrl, alt);
  const KeyCodes own = CodesFor(down);
  if (own.count != 0) return own;
  // AltGr reads as Ctrl+Alt and types a character; a surrogate half has no code page
  // 437 byte and reads as '?'.
  if (unit == 0) return KeyCodes::None();
  return CodesForText(unit);
}

}  // namespace platform
