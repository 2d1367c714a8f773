// A text of up to 255 single-byte (code page 437) characters, held in place so that
// records holding one stay plain values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/checked.h"

namespace platform {

class ShortString {
 public:
  static constexpr std::size_t kCapacity = 255;

  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) {  // NOLINT: stores are checked, like numbers
    if (text.size() > kCapacity) RangeError();
    length_ = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) chars_[i] = text[i];
  }
  constexpr ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT

  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

 private:
  std::uint8_t length_ = 0;
  std::array<char, kCapacity> chars_{};
};

}  // namespace platform
