// Console key events as ReadKey codes: presses, releases, repeats left to the reader.
#include "platform/terminal_win32_keys.h"

#include <gtest/gtest.h>

#include "key_codes.h"

using namespace platform;

namespace {

KEY_EVENT_RECORD Event(bool down, WORD vk, wchar_t character, DWORD state = 0) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = vk;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

TEST(TerminalWin32KeysTest, ConsoleKeyEventsYieldTheirCodes) {
  struct Case {
    const char* name;
    KEY_EVENT_RECORD key;
    KeyCodes codes;
  };
  const Case cases[] = {
      {"a", Event(true, 'A', L'a'), Codes({'a'})},
      {"Shift+A", Event(true, 'A', L'A', SHIFT_PRESSED), Codes({'A'})},
      {"5", Event(true, '5', L'5'), Codes({'5'})},
      {"e acute", Event(true, VK_OEM_1, L'\u00E9'), Codes({0x82})},
      {"o double acute, not in code page 437", Event(true, VK_OEM_3, L'\u0151'), Codes({'?'})},
      {"Enter", Event(true, VK_RETURN, L'\r'), Codes({13})},
      {"Esc", Event(true, VK_ESCAPE, L'\x1B'), Codes({27})},
      {"Backspace", Event(true, VK_BACK, L'\b'), Codes({8})},
      {"Tab", Event(true, VK_TAB, L'\t'), Codes({9})},
      {"Ctrl+B", Event(true, 'B', L'\x02', LEFT_CTRL_PRESSED), Codes({2})},
      {"Right Ctrl+Z", Event(true, 'Z', L'\x1A', RIGHT_CTRL_PRESSED), Codes({26})},
      {"AltGr+Q types @", Event(true, 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), Codes({'@'})},
      {"F1", Event(true, VK_F1, 0), Codes({0, 59})},
      {"F12", Event(true, VK_F12, 0), Codes({0, 134})},
      {"Up", Event(true, VK_UP, 0, ENHANCED_KEY), Codes({0, 72})},
      {"Keypad Home, Num Lock off", Event(true, VK_HOME, 0), Codes({0, 71})},
      {"Delete", Event(true, VK_DELETE, 0, ENHANCED_KEY), Codes({0, 83})},
      {"Shift alone", Event(true, VK_SHIFT, 0, SHIFT_PRESSED), Codes({})},
      {"Ctrl alone", Event(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED), Codes({})},
      {"A release", Event(false, 'A', L'a'), Codes({})},
      {"F1's release", Event(false, VK_F1, 0), Codes({})},
      {"Alt's release after Alt+keypad 130", Event(false, VK_MENU, L'\u00E9'), Codes({0x82})},
      {"Alt's release alone", Event(false, VK_MENU, 0), Codes({})},
  };
  for (const Case& c : cases) {
    const KeyCodes got = CodesFromConsoleKey(c.key);
    EXPECT_EQ(got, c.codes) << c.name << ": " << int{got.count} << " codes, first " << int{got.code[0]};
  }
}

}  // namespace
