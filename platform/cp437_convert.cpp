// Conversions between code page 437 and Unicode, both ways.
#include "platform/cp437.h"

namespace platform {

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  // The search runs upward, so if the table held a character twice, the lowest byte would be
  // returned.
  for (std::size_t i = 0; i < kCp437High.size(); ++i)
    if (kCp437High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Table entries are char16_t, so no character needs more than three bytes: U+2502 becomes E2
      // 94 82. Such characters can outgrow the two bytes reserved for each, and the string then
      // reallocates.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
