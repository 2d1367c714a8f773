// The PC keyboard as the Windows key tests expect it: its codes written out as the
// enhanced keyboard gives them, rather than taken from the code under test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "key_codes.h"

namespace wintest {

// The scan code of letter key 'a'..'z': rows Q..P from 16, A..L from 30, Z..M from 44.
inline std::uint8_t PcLetterScan(char letter) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row)
    if (const auto at = kRows[row].find(letter); at != std::string_view::npos)
      return static_cast<std::uint8_t>(kRowStart[row] + at);
  return 0;
}

// A key with codes of its own: plain, with Shift, with Ctrl and with Alt.
struct PcNamedKey {
  const char* name;
  WORD vk;
  bool cursorBlock;  // extended: not the keypad's key of the same virtual key
  platform::KeyCodes plain, shift, ctrl, alt;
};

// clang-format off
inline const PcNamedKey kPcNamedKeys[] = {
    {"Enter", VK_RETURN, false, Codes({13}), Codes({13}), Codes({10}), Codes({0, 28})},
    {"Esc", VK_ESCAPE, false, Codes({27}), Codes({27}), Codes({27}), Codes({0, 1})},
    {"Backspace", VK_BACK, false, Codes({8}), Codes({8}), Codes({127}), Codes({0, 14})},
    {"Tab", VK_TAB, false, Codes({9}), Codes({0, 15}), Codes({0, 148}), Codes({0, 165})},
    {"F1", VK_F1, false, Codes({0, 59}), Codes({0, 84}), Codes({0, 94}), Codes({0, 104})},
    {"F2", VK_F2, false, Codes({0, 60}), Codes({0, 85}), Codes({0, 95}), Codes({0, 105})},
    {"F3", VK_F3, false, Codes({0, 61}), Codes({0, 86}), Codes({0, 96}), Codes({0, 106})},
    {"F4", VK_F4, false, Codes({0, 62}), Codes({0, 87}), Codes({0, 97}), Codes({0, 107})},
    {"F5", VK_F5, false, Codes({0, 63}), Codes({0, 88}), Codes({0, 98}), Codes({0, 108})},
    {"F6", VK_F6, false, Codes({0, 64}), Codes({0, 89}), Codes({0, 99}), Codes({0, 109})},
    {"F7", VK_F7, false, Codes({0, 65}), Codes({0, 90}), Codes({0, 100}), Codes({0, 110})},
    {"F8", VK_F8, false, Codes({0, 66}), Codes({0, 91}), Codes({0, 101}), Codes({0, 111})},
    {"F9", VK_F9, false, Codes({0, 67}), Codes({0, 92}), Codes({0, 102}), Codes({0, 112})},
    {"F10", VK_F10, false, Codes({0, 68}), Codes({0, 93}), Codes({0, 103}), Codes({0, 113})},
    {"F11", VK_F11, false, Codes({0, 133}), Codes({0, 135}), Codes({0, 137}), Codes({0, 139})},
    {"F12", VK_F12, false, Codes({0, 134}), Codes({0, 136}), Codes({0, 138}), Codes({0, 140})},
    {"Home", VK_HOME, true, Codes({0, 71}), Codes({0, 71}), Codes({0, 119}), Codes({0, 151})},
    {"Up", VK_UP, true, Codes({0, 72}), Codes({0, 72}), Codes({0, 141}), Codes({0, 152})},
    {"PageUp", VK_PRIOR, true, Codes({0, 73}), Codes({0, 73}), Codes({0, 132}), Codes({0, 153})},
    {"Left", VK_LEFT, true, Codes({0, 75}), Codes({0, 75}), Codes({0, 115}), Codes({0, 155})},
    {"Right", VK_RIGHT, true, Codes({0, 77}), Codes({0, 77}), Codes({0, 116}), Codes({0, 157})},
    {"End", VK_END, true, Codes({0, 79}), Codes({0, 79}), Codes({0, 117}), Codes({0, 159})},
    {"Down", VK_DOWN, true, Codes({0, 80}), Codes({0, 80}), Codes({0, 145}), Codes({0, 160})},
    {"PageDown", VK_NEXT, true, Codes({0, 81}), Codes({0, 81}), Codes({0, 118}), Codes({0, 161})},
    {"Insert", VK_INSERT, true, Codes({0, 82}), Codes({0, 82}), Codes({0, 146}), Codes({0, 162})},
    {"Delete", VK_DELETE, true, Codes({0, 83}), Codes({0, 83}), Codes({0, 147}), Codes({0, 163})},
};
// clang-format on

// A digit or punctuation key of the main block as it lies on a US keyboard: its
// virtual key there, its scan code, and the second code of Alt with it.
struct PcTypingKey {
  char character;
  WORD vk;
  WORD scan;
  std::uint8_t alt;
};

// clang-format off
inline const PcTypingKey kPcTypingKeys[] = {
    {'1', '1', 0x02, 120},          {'2', '2', 0x03, 121},          {'3', '3', 0x04, 122},
    {'4', '4', 0x05, 123},          {'5', '5', 0x06, 124},          {'6', '6', 0x07, 125},
    {'7', '7', 0x08, 126},          {'8', '8', 0x09, 127},          {'9', '9', 0x0A, 128},
    {'0', '0', 0x0B, 129},          {'-', VK_OEM_MINUS, 0x0C, 130}, {'=', VK_OEM_PLUS, 0x0D, 131},
    {'[', VK_OEM_4, 0x1A, 26},      {']', VK_OEM_6, 0x1B, 27},      {';', VK_OEM_1, 0x27, 39},
    {'\'', VK_OEM_7, 0x28, 40},     {'`', VK_OEM_3, 0x29, 41},      {'\\', VK_OEM_5, 0x2B, 43},
    {',', VK_OEM_COMMA, 0x33, 51},  {'.', VK_OEM_PERIOD, 0x34, 52}, {'/', VK_OEM_2, 0x35, 53},
};
// clang-format on

}  // namespace wintest
