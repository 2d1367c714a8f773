// The PC keyboard's codes for the keys a window reports: the enhanced keyboard's,
// which a PC's BIOS hands out for every key with a code of its own.
#include "platform/keys.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr KeyCodes One(std::uint8_t c) { return KeyCodes::One(c); }
constexpr KeyCodes Ext(std::uint8_t scan) { return KeyCodes::Extended(scan); }

// A named key's codes by the modifier held.
struct NamedCodes {
  KeyCodes plain, shift, ctrl, alt;
};
// In the order of Key from Enter on.
// clang-format off
constexpr NamedCodes kNamedCodes[] = {
    {One(13),  One(13),  One(10),  Ext(28)},   // Enter
    {One(27),  One(27),  One(27),  Ext(1)},    // Escape
    {One(8),   One(8),   One(127), Ext(14)},   // Backspace
    {One(9),   Ext(15),  Ext(148), Ext(165)},  // Tab
    {Ext(59),  Ext(84),  Ext(94),  Ext(104)},  // F1
    {Ext(60),  Ext(85),  Ext(95),  Ext(105)},  // F2
    {Ext(61),  Ext(86),  Ext(96),  Ext(106)},  // F3
    {Ext(62),  Ext(87),  Ext(97),  Ext(107)},  // F4
    {Ext(63),  Ext(88),  Ext(98),  Ext(108)},  // F5
    {Ext(64),  Ext(89),  Ext(99),  Ext(109)},  // F6
    {Ext(65),  Ext(90),  Ext(100), Ext(110)},  // F7
    {Ext(66),  Ext(91),  Ext(101), Ext(111)},  // F8
    {Ext(67),  Ext(92),  Ext(102), Ext(112)},  // F9
    {Ext(68),  Ext(93),  Ext(103), Ext(113)},  // F10
    {Ext(133), Ext(135), Ext(137), Ext(139)},  // F11
    {Ext(134), Ext(136), Ext(138), Ext(140)},  // F12
    {Ext(71),  Ext(71),  Ext(119), Ext(151)},  // Home
    {Ext(72),  Ext(72),  Ext(141), Ext(152)},  // Up
    {Ext(73),  Ext(73),  Ext(132), Ext(153)},  // PageUp
    {Ext(75),  Ext(75),  Ext(115), Ext(155)},  // Left
    {Ext(77),  Ext(77),  Ext(116), Ext(157)},  // Right
    {Ext(79),  Ext(79),  Ext(117), Ext(159)},  // End
    {Ext(80),  Ext(80),  Ext(145), Ext(160)},  // Down
    {Ext(81),  Ext(81),  Ext(118), Ext(161)},  // PageDown
    {Ext(82),  Ext(82),  Ext(146), Ext(162)},  // Insert
    {Ext(83),  Ext(83),  Ext(147), Ext(163)},  // Delete
};
// clang-format on
static_assert(std::size(kNamedCodes) ==
              static_cast<std::size_t>(Key::Delete) - static_cast<std::size_t>(Key::Enter) + 1);

// A key that types a character, by that character, and what it gives with Ctrl or
// Alt held.
struct CharacterCodes {
  char32_t character;
  KeyCodes ctrl, alt;
};
// clang-format off
constexpr CharacterCodes kCharacterCodes[] = {
    {U'1', {}, Ext(120)},      {U'2', kNulKey, Ext(121)}, {U'3', {}, Ext(122)},      {U'4', {}, Ext(123)},
    {U'5', {}, Ext(124)},      {U'6', One(30), Ext(125)}, {U'7', {}, Ext(126)},      {U'8', {}, Ext(127)},
    {U'9', {}, Ext(128)},      {U'0', {}, Ext(129)},      {U'-', One(31), Ext(130)}, {U'=', {}, Ext(131)},
    {U'[', One(27), Ext(26)},  {U']', One(29), Ext(27)},  {U';', {}, Ext(39)},       {U'\'', {}, Ext(40)},
    {U'`', {}, Ext(41)},       {U'\\', One(28), Ext(43)}, {U',', {}, Ext(51)},       {U'.', {}, Ext(52)},
    {U'/', {}, Ext(53)},       {U'^', One(30), {}},       {U'_', One(31), {}},       {U'@', kNulKey, {}},
    {U' ', kNulKey, {}},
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
    const NamedCodes& codes = kNamedCodes[static_cast<std::size_t>(down.key) - static_cast<std::size_t>(Key::Enter)];
    if (down.alt) return codes.alt;
    if (down.ctrl) return codes.ctrl;
    return down.shift ? codes.shift : codes.plain;
  }
  // Ctrl and Alt together are AltGr on many keyboards: its text event says what it typed.
  if (down.ctrl == down.alt) return KeyCodes::None();
  if (down.key == Key::Letter) {
    const std::uint8_t scan = LetterScanCode(down.character);
    if (scan == 0) return KeyCodes::None();
    return down.ctrl ? One(static_cast<std::uint8_t>(down.character - U'a' + 1)) : Ext(scan);
  }
  if (down.key != Key::Character) return KeyCodes::None();
  // The page's library has no std::ranges::find.
  const auto* found = std::find_if(std::begin(kCharacterCodes), std::end(kCharacterCodes),
                                   [&](const CharacterCodes& c) { return c.character == down.character; });
  if (found == std::end(kCharacterCodes)) return KeyCodes::None();
  return down.ctrl ? found->ctrl : found->alt;
}

char32_t UsCharacterAtScanCode(unsigned scan) {
  struct Place {
    unsigned scan;
    char32_t character;
  };
  // clang-format off
  constexpr Place kPlaces[] = {
      {0x02, U'1'}, {0x03, U'2'}, {0x04, U'3'},  {0x05, U'4'},  {0x06, U'5'}, {0x07, U'6'},
      {0x08, U'7'}, {0x09, U'8'}, {0x0A, U'9'},  {0x0B, U'0'},  {0x0C, U'-'}, {0x0D, U'='},
      {0x1A, U'['}, {0x1B, U']'}, {0x27, U';'},  {0x28, U'\''}, {0x29, U'`'}, {0x2B, U'\\'},
      {0x33, U','}, {0x34, U'.'}, {0x35, U'/'},
  };
  // clang-format on
  const auto* place =
      std::find_if(std::begin(kPlaces), std::end(kPlaces), [&](const Place& p) { return p.scan == scan; });
  return place == std::end(kPlaces) ? 0 : place->character;
}

KeyCodes CodesForText(char32_t character) {
  if (character < 0x20 || character == 0x7F) return KeyCodes::None();  // keys, not text
  return KeyCodes::One(UnicodeToCp437(character).value_or('?'));
}

}  // namespace platform
