// Code page 437, the single-byte character set of every text the program shows.
// Bytes below 0x80 are ASCII; the table gives the Unicode character of the rest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

extern const std::array<char16_t, 128> kCp437High;  // bytes 0x80..0xFF

constexpr char32_t Cp437ToUnicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kCp437High[byte - 0x80]};
}

// The byte for a Unicode character, if code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

std::string Cp437ToUtf8(std::string_view text);

// `text` in ASCII: accented letters as their plain ones (á a, ß ss), other characters
// beyond ASCII as '?'.
std::string Cp437ToAscii(std::string_view text);

}  // namespace platform
