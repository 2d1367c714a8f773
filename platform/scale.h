// The display scale: how many screen pixels, across and down, show one surface pixel.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

inline constexpr int kMaxScale = 8;

// "1" to "8" as a number; nothing for anything else.
std::optional<int> ParseScale(std::string_view text);

// The whole steps of 96 dots an inch in `dpi`, from 1 to kMaxScale.
int ScaleForDpi(double dpi);

}  // namespace platform
