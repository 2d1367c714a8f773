// The display scale: how many screen pixels, across and down, show one surface pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr int kMaxScale = 8;

// "1" to "8" as a number; nothing for anything else.
inline std::optional<int> ParseScale(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kMaxScale) return std::nullopt;
  return text[0] - '0';
}

// The whole steps of 96 dots an inch in `dpi`, from 1 to kMaxScale.
inline int ScaleForDpi(double dpi) {
  if (!(dpi >= 96)) return 1;  // also a value that is no number
  return static_cast<int>(std::min<double>(kMaxScale, std::floor(dpi / 96)));
}

}  // namespace platform
