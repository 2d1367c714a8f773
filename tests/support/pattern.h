// The test picture that nagyito_xhelper paints, by absolute screen position, so a
// screenshot of it can be checked without knowing how the server stores pixels.
#pragma once

#include <cstdint>
#include <string_view>

namespace wintest {

struct PatternRgb {
  std::uint8_t r, g, b;
};

// "full" walks every value of every channel and tells columns and rows apart;
// "primaries" uses only 0 and 255, which survive any channel width unchanged.
inline bool IsPattern(std::string_view name) { return name == "full" || name == "primaries"; }

inline PatternRgb PatternAt(std::string_view name, int x, int y) {
  if (name == "primaries") {
    auto on = [](int bit) { return static_cast<std::uint8_t>(bit ? 255 : 0); };
    return {on((x >> 3) & 1), on((y >> 3) & 1), on(((x + y) >> 4) & 1)};
  }
  return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
          static_cast<std::uint8_t>(((x >> 2) ^ (y >> 1)) & 255)};
}

}  // namespace wintest
