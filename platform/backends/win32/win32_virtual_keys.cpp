// Virtual keys by what they do: the typing keys come back as WM_CHAR, so only the
// keys with codes of their own are told apart here.
#include "platform/backends/win32/win32_virtual_keys.h"

#include <windows.h>

namespace platform {
namespace {

Key KeyFromVirtualKey(unsigned vk) {
  switch (vk) {
    case VK_RETURN: return Key::Enter;
    case VK_ESCAPE: return Key::Escape;
    case VK_BACK: return Key::Backspace;
    case VK_TAB: return Key::Tab;
    case VK_F1: return Key::F1;
    case VK_F2: return Key::F2;
    case VK_F3: return Key::F3;
    case VK_F4: return Key::F4;
    case VK_F5: return Key::F5;
    case VK_F6: return Key::F6;
    case VK_F7: return Key::F7;
    case VK_F8: return Key::F8;
    case VK_F9: return Key::F9;
    case VK_F10: return Key::F10;
    case VK_F11: return Key::F11;
    case VK_F12: return Key::F12;
    // With Num Lock off the keypad sends these too.
    case VK_HOME: return Key::Home;
    case VK_UP: return Key::Up;
    case VK_PRIOR: return Key::PageUp;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_END: return Key::End;
    case VK_DOWN: return Key::Down;
    case VK_NEXT: return Key::PageDown;
    case VK_INSERT: return Key::Insert;
    case VK_DELETE: return Key::Delete;
    // Modifiers, locks, the keypad's centre without Num Lock, and the like.
    // clang-format off
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
    case VK_LWIN: case VK_RWIN: case VK_APPS:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
    case VK_CLEAR: case VK_PAUSE: case VK_SNAPSHOT: case VK_PROCESSKEY:
      return Key::NoCode;
    // clang-format on
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') return Key::Letter;
  if (vk >= VK_F13 && vk <= VK_F24) return Key::NoCode;
  if (vk >= VK_BROWSER_BACK && vk <= VK_LAUNCH_APP2) return Key::NoCode;  // media keys
  return Key::Character;
}

// The keypad types digits and operators, but Ctrl with them is not Ctrl with the
// main keyboard's 2, 6 or -.
bool IsKeypadKey(unsigned vk) { return vk >= VK_NUMPAD0 && vk <= VK_DIVIDE; }

}  // namespace

KeyDown KeyDownFromVirtualKey(unsigned vk, bool ctrl, bool alt, unsigned mapped) {
  constexpr unsigned kDeadKey = 0x80000000u;
  KeyDown down;
  down.key = KeyFromVirtualKey(vk);
  if (down.key == Key::Letter)
    down.character = static_cast<char32_t>(vk - 'A' + 'a');
  else if (down.key == Key::Character && !IsKeypadKey(vk) && (mapped & kDeadKey) == 0)
    down.character = static_cast<char32_t>(mapped);
  down.ctrl = ctrl;
  down.alt = alt;
  return down;
}

KeyDown KeyDownFromVirtualKey(unsigned vk, bool ctrl, bool alt) {
  return KeyDownFromVirtualKey(vk, ctrl, alt, MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR));
}

bool IsKeypadDigit(unsigned vk, bool extended) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return true;
  if (extended) return false;
  switch (vk) {
    // clang-format off
    case VK_INSERT: case VK_END: case VK_DOWN: case VK_NEXT: case VK_LEFT:
    case VK_CLEAR: case VK_RIGHT: case VK_HOME: case VK_UP: case VK_PRIOR:
      return true;
    // clang-format on
    default: return false;
  }
}

bool IsSystemKey(unsigned vk, bool alt) { return alt && (vk == VK_F4 || vk == VK_SPACE); }

void Utf16Joiner::Feed(char16_t unit, std::vector<char32_t>& out) {
  constexpr char32_t kReplacement = 0xFFFD;
  const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
  const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
  if (isLow && high_ != 0) {
    out.push_back(0x10000 + ((char32_t{high_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
    high_ = 0;
    return;
  }
  if (high_ != 0) out.push_back(kReplacement);  // the waiting high surrogate had no pair
  high_ = 0;
  if (isHigh)
    high_ = unit;
  else
    out.push_back(isLow ? kReplacement : char32_t{unit});
}

}  // namespace platform
