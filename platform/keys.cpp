// The PC keyboard's codes for the keys a window reports.
#include "platform/keys.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace platform {
namespace {

// Each named key's code, in the order of Key from Enter on: the first four are
// ASCII controls, the others scan codes that follow a 0.
// clang-format off
constexpr std::uint8_t kNamedCodes[] = {
    13, 27, 8, 9,                                      // Enter, Escape, Backspace, Tab
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134,  // F1..F12
    71, 72, 73, 75, 77, 79, 80, 81, 82, 83,            // Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete
};
// clang-format on
static_assert(std::size(kNamedCodes) ==
              static_cast<std::size_t>(Key::Delete) - static_cast<std::size_t>(Key::Enter) + 1);

// Ctrl with a key that types no letter: the ASCII controls a PC keyboard gives.
struct CtrlCharacter {
  char32_t character;
  KeyCodes codes;
};
// clang-format off
constexpr CtrlCharacter kCtrlCharacters[] = {
    {U'[', KeyCodes::One(27)}, {U'\\', KeyCodes::One(28)}, {U']', KeyCodes::One(29)}, {U'6', KeyCodes::One(30)},
    {U'^', KeyCodes::One(30)}, {U'-', KeyCodes::One(31)},  {U'_', KeyCodes::One(31)}, {U'2', kNulKey},
    {U'@', kNulKey},           {U' ', kNulKey},
};
// clang-format on

}  // namespace

KeyCodes ExtendedCodes(Key key) { return key >= Key::F1 ? CodesFor({key}) : KeyCodes::None(); }

std::uint8_t LetterScanCode(char32_t letter) {
  // The PC keyboard's rows: Q..P from 16, A..L from 30, Z..M from 44.
  static constexpr std::uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter < U'a' || letter > U'z') return 0;
  return kScan[letter - U'a'];
}

KeyCodes CodesFor(const KeyDown& down) {
  if (down.key >= Key::Enter) {
    const std::uint8_t code = kNamedCodes[static_cast<std::size_t>(down.key) - static_cast<std::size_t>(Key::Enter)];
    return down.key < Key::F1 ? KeyCodes::One(code) : KeyCodes::Extended(code);
  }
  // Ctrl and Alt together are AltGr on many keyboards: its text event says what it typed.
  const bool ctrlOnly = down.ctrl && !down.alt;
  const bool altOnly = down.alt && !down.ctrl;
  if (down.key == Key::Character) {
    // The page's library has no std::ranges::find.
    const auto* ctrl = std::find_if(std::begin(kCtrlCharacters), std::end(kCtrlCharacters),
                                    [&](const CtrlCharacter& c) { return c.character == down.character; });
    return ctrlOnly && ctrl != std::end(kCtrlCharacters) ? ctrl->codes : KeyCodes::None();
  }
  const std::uint8_t scan = down.key == Key::Letter ? LetterScanCode(down.character) : 0;
  if (scan == 0) return KeyCodes::None();
  // Neither has a text event of its own, so their codes come from here.
  if (ctrlOnly) return KeyCodes::One(static_cast<std::uint8_t>(down.character - U'a' + 1));
  return altOnly ? KeyCodes::Extended(scan) : KeyCodes::None();
}

KeyCodes CodesForText(char32_t character) {
  if (character < 0x20 || character == 0x7F) return KeyCodes::None();  // keys, not text
  return KeyCodes::One(UnicodeToCp437(character).value_or('?'));
}

}  // namespace platform
