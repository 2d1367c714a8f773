// Code page 437 in ASCII, for a character set that lacks its letters: each character
// as glibc's iconv transliterates it (in C.UTF-8), '?' where it knows nothing closer.
#include "platform/cp437.h"

namespace platform {

std::string Cp437ToAscii(std::string_view text) {
  // clang-format off
  static constexpr std::string_view kHigh[128] = {
      "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",                  // 0x80
      "E", "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "c", "GBP", "JPY", "Pts", "f",          // 0x90
      "a", "i", "o", "u", "n", "N", "a", "o", "?", "?", "!", " 1/2 ", " 1/4 ", "!", "<<", ">>",       // 0xA0
      "?", "?", "?", "|", "+", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "+",                  // 0xB0
      "+", "+", "+", "+", "-", "+", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",                  // 0xC0
      "?", "?", "?", "?", "?", "?", "?", "?", "?", "+", "+", "?", "?", "?", "?", "?",                  // 0xD0
      "?", "ss", "?", "?", "?", "?", "u", "?", "?", "?", "?", "?", "?", "?", "?", "?",                 // 0xE0
      "?", "+-", ">=", "<=", "?", "?", "/", "?", "?", "?", ".", "?", "n", "2", "?", " ",               // 0xF0
  };
  // clang-format on
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      out += kHigh[byte - 0x80U];
  }
  return out;
}

}  // namespace platform
