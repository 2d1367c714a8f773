// Virtual keys by what they do: the typing keys come back as WM_CHAR, so only the
// keys with codes of their own are told apart here.
#include "platform/backends/win32/win32_virtual_keys.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

struct VirtualKey {
  unsigned vk;
  Key key;
};

// With Num Lock off the keypad sends the cursor keys too.
// clang-format off
constexpr VirtualKey kNamed[] = {
    {VK_RETURN, Key::Enter},  {VK_ESCAPE, Key::Escape}, {VK_BACK, Key::Backspace}, {VK_TAB, Key::Tab},
    {VK_F1, Key::F1},         {VK_F2, Key::F2},         {VK_F3, Key::F3},          {VK_F4, Key::F4},
    {VK_F5, Key::F5},         {VK_F6, Key::F6},         {VK_F7, Key::F7},          {VK_F8, Key::F8},
    {VK_F9, Key::F9},         {VK_F10, Key::F10},       {VK_F11, Key::F11},        {VK_F12, Key::F12},
    {VK_HOME, Key::Home},     {VK_UP, Key::Up},         {VK_PRIOR, Key::PageUp},   {VK_LEFT, Key::Left},
    {VK_RIGHT, Key::Right},   {VK_END, Key::End},       {VK_DOWN, Key::Down},      {VK_NEXT, Key::PageDown},
    {VK_INSERT, Key::Insert}, {VK_DELETE, Key::Delete},
};
// clang-format on

// Modifiers, locks, the keypad's centre without Num Lock, and the like.
constexpr unsigned kWithoutCode[] = {
    VK_SHIFT, VK_LSHIFT, VK_RSHIFT,  VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU,  VK_LMENU,    VK_RMENU,     VK_LWIN,
    VK_RWIN,  VK_APPS,   VK_CAPITAL, VK_NUMLOCK, VK_SCROLL,   VK_CLEAR,    VK_PAUSE, VK_SNAPSHOT, VK_PROCESSKEY};

Key KeyFromVirtualKey(unsigned vk) {
  const auto* named = std::ranges::find(kNamed, vk, &VirtualKey::vk);
  if (named != std::end(kNamed)) return named->key;
  if (std::ranges::find(kWithoutCode, vk) != std::end(kWithoutCode)) return Key::NoCode;
  if (vk >= 'A' && vk <= 'Z') return Key::Letter;
  if (vk >= VK_F13 && vk <= VK_F24) return Key::NoCode;
  if (vk >= VK_BROWSER_BACK && vk <= VK_LAUNCH_APP2) return Key::NoCode;  // media keys
  return Key::Character;
}

}  // namespace

KeyDown KeyDownFromVirtualKey(unsigned vk, unsigned scan, Modifiers held, unsigned mapped) {
  constexpr unsigned kDeadKey = 0x80000000u;
  // Ctrl with the keypad's digits and operators is not Ctrl with the main keyboard's
  // 2, 6 or -, so they carry no character.
  const bool keypad = vk >= VK_NUMPAD0 && vk <= VK_DIVIDE;
  KeyDown down{KeyFromVirtualKey(vk), 0, held.ctrl, held.alt, held.shift};
  if (down.key == Key::Letter) {
    down.character = SmallLetter(vk);
  } else if (down.key == Key::Character && !keypad) {
    // Ctrl's control codes follow the layout, as Windows' own do.
    if (held.alt && !held.ctrl && scan != 0)
      down.character = UsCharacterAtScanCode(scan);
    else if ((mapped & kDeadKey) == 0)
      down.character = static_cast<char32_t>(mapped);
  }
  return down;
}

KeyDown KeyDownInLayout(unsigned vk, unsigned scan, Modifiers held) {
  return KeyDownFromVirtualKey(vk, scan, held, MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR));
}

bool IsKeypadDigit(unsigned vk, bool extended) {
  constexpr unsigned kWithoutNumLock[] = {VK_INSERT, VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,
                                          VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return true;
  return !extended &&
         std::find(std::begin(kWithoutNumLock), std::end(kWithoutNumLock), vk) != std::end(kWithoutNumLock);
}

bool IsSystemKey(unsigned vk, bool alt) { return alt && (vk == VK_F4 || vk == VK_SPACE); }

}  // namespace platform
