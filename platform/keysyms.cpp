// Keysyms by the keys they name, and the characters of the typing keys.
#include "platform/keysyms.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

struct NamedKeysym {
  std::uint32_t keysym;
  Key key;
};

// Sorted by keysym. The keypad's digits are cursor keys while Num Lock is off; its
// centre key (KP_Begin) has no code.
// clang-format off
constexpr std::array kNamed = std::to_array<NamedKeysym>({
    {0xff08, Key::Backspace}, {0xff09, Key::Tab},      {0xff0d, Key::Enter},    {0xff1b, Key::Escape},
    {0xff50, Key::Home},      {0xff51, Key::Left},     {0xff52, Key::Up},       {0xff53, Key::Right},
    {0xff54, Key::Down},      {0xff55, Key::PageUp},   {0xff56, Key::PageDown}, {0xff57, Key::End},
    {0xff63, Key::Insert},    {0xff8d, Key::Enter},
    {0xff95, Key::Home},      {0xff96, Key::Left},     {0xff97, Key::Up},       {0xff98, Key::Right},
    {0xff99, Key::Down},      {0xff9a, Key::PageUp},   {0xff9b, Key::PageDown}, {0xff9c, Key::End},
    {0xff9e, Key::Insert},    {0xff9f, Key::Delete},
    {0xffbe, Key::F1},        {0xffbf, Key::F2},       {0xffc0, Key::F3},       {0xffc1, Key::F4},
    {0xffc2, Key::F5},        {0xffc3, Key::F6},       {0xffc4, Key::F7},       {0xffc5, Key::F8},
    {0xffc6, Key::F9},        {0xffc7, Key::F10},      {0xffc8, Key::F11},      {0xffc9, Key::F12},
    {0xffff, Key::Delete},
});
// clang-format on
static_assert(std::is_sorted(kNamed.begin(), kNamed.end(),
                             [](const NamedKeysym& a, const NamedKeysym& b) { return a.keysym < b.keysym; }));

constexpr std::uint32_t kKeypadFirst = 0xff80;         // KP_Space
constexpr std::uint32_t kKeypadLast = 0xffbd;          // KP_Equal
constexpr std::uint32_t kKeypadOperators = 0xffaa;     // KP_Multiply: from here on keys that type
constexpr std::uint32_t kFunctionKeysyms = 0xfd00;     // and above: keys that type nothing of their own
constexpr std::uint32_t kUnicodeKeysyms = 0x01000000;  // plus the code point
constexpr std::uint32_t kKeypadCursorFirst = 0xff95;   // KP_Home
constexpr std::uint32_t kKeypadCursorLast = 0xff9f;    // KP_Delete
constexpr std::uint32_t kKeypadDigitsFirst = 0xffac;   // KP_Separator, KP_Subtract, KP_Decimal, ...
constexpr std::uint32_t kKeypadDigitsLast = 0xffb9;    // KP_9

// dead_grave (0xfe50) onwards, in keysym order.
constexpr char32_t kDeadKeyCharacters[] = {
    U'`',      U'\u00b4', U'^',      U'~',      U'\u00af', U'\u02d8', U'\u02d9', U'\u00a8',
    U'\u02da', U'\u02dd', U'\u02c7', U'\u00b8', U'\u02db', U'\u037a', U'\u309b', U'\u309c',
};
constexpr std::uint32_t kFirstDeadKey = 0xfe50;

}  // namespace

bool IsKeypadKeysym(std::uint32_t keysym) { return keysym >= kKeypadFirst && keysym <= kKeypadLast; }

std::uint32_t KeyKeysym(std::uint32_t level0, std::uint32_t level1) {
  const auto digit = [](std::uint32_t keysym) { return keysym >= U'0' && keysym <= U'9'; };
  return !digit(level0) && digit(level1) ? level1 : level0;
}

KeyDown ByPlaceWithAlt(KeyDown down, std::uint32_t evdevCode) {
  if (down.key != Key::Character || !down.alt || down.ctrl) return down;
  if (const char32_t at = UsCharacterAtScanCode(evdevCode); at != 0) down.character = at;
  return down;
}

std::uint32_t KeypadKeysym(std::uint32_t level0, std::uint32_t level1, bool numLock, bool shift) {
  const bool cursor = level0 >= kKeypadCursorFirst && level0 <= kKeypadCursorLast;
  const bool digit = level1 >= kKeypadDigitsFirst && level1 <= kKeypadDigitsLast;
  return cursor && digit && numLock != shift ? level1 : level0;
}

char32_t DeadKeyCharacter(std::uint32_t keysym) {
  const std::uint32_t at = keysym - kFirstDeadKey;  // wraps below the first
  return at < std::size(kDeadKeyCharacters) ? kDeadKeyCharacters[at] : 0;
}

KeyDown KeyDownFromKeysym(std::uint32_t keysym, bool ctrl, bool alt, bool shift) {
  KeyDown down{Key::NoCode, 0, ctrl, alt, shift};
  const auto named = std::lower_bound(kNamed.begin(), kNamed.end(), keysym,
                                      [](const NamedKeysym& n, std::uint32_t k) { return n.keysym < k; });
  if (named != kNamed.end() && named->keysym == keysym) {
    down.key = named->key;
    return down;
  }
  keysym = SmallLetter(keysym);
  const bool unicode = keysym > kUnicodeKeysyms && keysym <= kUnicodeKeysyms + 0x10ffff;
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    down.character = keysym;  // Latin-1 keysyms are their characters
  else if (unicode)
    down.character = keysym - kUnicodeKeysyms;
  // The keypad's digits under Num Lock and its operators, and the older national
  // keysyms, are characters too, which only their text names.
  if (unicode || (keysym >= kKeypadOperators && keysym <= kKeypadLast) || (keysym != 0 && keysym < kFunctionKeysyms))
    down.key = keysym >= U'a' && keysym <= U'z' ? Key::Letter : Key::Character;
  return down;
}

}  // namespace platform
