#include "platform/scale.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::optional<int> ParseScale(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kMaxScale) return std::nullopt;
  return text[0] - '0';
}

int ScaleForDpi(double dpi) {
  if (!(dpi >= 96)) return 1;  // also a value that is no number
  return static_cast<int>(std::min<double>(kMaxScale, std::floor(dpi / 96)));
}

}  // namespace platform
