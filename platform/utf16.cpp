/*
 * Joins surrogate pairs across calls: high_ carries a high surrogate from one Feed to the next.
 */
#include "platform/utf16.h"

namespace platform {

constexpr char32_t kReplacement = 0xFFFD;

void Utf16Joiner::Feed(char16_t unit, std::vector<char32_t>& out) {
  const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
  const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
  if (isLow && high_ != 0) {
    // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    out.push_back(0x10000 + ((char32_t{high_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
    high_ = 0;
    return;
  }
  // An unpaired high surrogate comes out before this unit, which keeps the order.
  Finish(out);
  if (isHigh)
    high_ = unit;
  else
    out.push_back(isLow ? kReplacement : char32_t{unit});
}

void Utf16Joiner::Finish(std::vector<char32_t>& out) {
  if (high_ != 0) out.push_back(kReplacement);
  high_ = 0;
}

}  // namespace platform
