// The PC keyboard as the Windows key tests expect it: the scan codes of its letter
// keys, read off its rows rather than taken from the code under test.
#pragma once

#include <cstdint>
#include <string_view>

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

}  // namespace wintest
