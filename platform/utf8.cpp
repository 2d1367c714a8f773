/*
 * Decodes UTF-8 as a small state machine. A leading byte is looked up in a table that sets how
 * many bytes must follow and the range the next may take; each later byte adds six bits until none
 * is left. DecodeUtf8 drives it over a whole string and turns each failure it reports into a
 * replacement character.
 */
#include "platform/utf8.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// UTF-8 leading bytes and the range their second byte must fall in; the narrower
// ranges shut out overlong forms, surrogates and values past U+10FFFF.
struct Utf8Lead {
  std::uint8_t first;
  std::uint8_t last;
  int continuations;
  std::uint8_t payloadMask;
  std::uint8_t secondLow;
  std::uint8_t secondHigh;
};
constexpr std::uint8_t kLastAscii = 0x7F;
constexpr std::uint8_t kContinuationLow = 0x80;
constexpr std::uint8_t kContinuationHigh = 0xBF;
constexpr std::uint8_t kContinuationPayload = 0x3F;
constexpr int kContinuationBits = 6;
constexpr std::array<Utf8Lead, 8> kUtf8Leads{{
    {0xC2, 0xDF, 1, 0x1F, kContinuationLow, kContinuationHigh},
    {0xE0, 0xE0, 2, 0x0F, 0xA0, kContinuationHigh},
    {0xE1, 0xEC, 2, 0x0F, kContinuationLow, kContinuationHigh},
    {0xED, 0xED, 2, 0x0F, kContinuationLow, 0x9F},
    {0xEE, 0xEF, 2, 0x0F, kContinuationLow, kContinuationHigh},
    {0xF0, 0xF0, 3, 0x07, 0x90, kContinuationHigh},
    {0xF1, 0xF3, 3, 0x07, kContinuationLow, kContinuationHigh},
    {0xF4, 0xF4, 3, 0x07, kContinuationLow, 0x8F},
}};

}  // namespace

Utf8Decoder::Step Utf8Decoder::Feed(std::uint8_t byte) {
  if (continuationsLeft_ > 0) {
    if (byte < nextLow_ || byte > nextHigh_) {
      // Back to the start state, so that the same byte fed again is read as a leading one;
      // otherwise DecodeUtf8 would never get past it.
      continuationsLeft_ = 0;
      return Step::BrokeOff;
    }
    // E2 82 AC: 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
    character_ = (character_ << kContinuationBits) | (byte & kContinuationPayload);
    // Only the second byte can have a narrowed range; later ones take any continuation.
    nextLow_ = kContinuationLow;
    nextHigh_ = kContinuationHigh;
    return --continuationsLeft_ == 0 ? Step::Character : Step::More;
  }
  if (byte <= kLastAscii) {
    character_ = byte;
    return Step::Character;
  }
  const auto lead = std::find_if(kUtf8Leads.begin(), kUtf8Leads.end(),
                                 [byte](const Utf8Lead& l) { return byte >= l.first && byte <= l.last; });
  if (lead == kUtf8Leads.end()) return Step::Malformed;  // a stray continuation, or a byte UTF-8 never uses
  character_ = byte & lead->payloadMask;
  continuationsLeft_ = lead->continuations;
  nextLow_ = lead->secondLow;
  nextHigh_ = lead->secondHigh;
  return Step::More;
}

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> out;
  Utf8Decoder decoder;
  // For E2 41 the second byte breaks off: U+FFFD is added, then 41 is fed again and gives 'A'.
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Decoder::Step step = decoder.Feed(static_cast<std::uint8_t>(utf8[i]));
    if (step == Utf8Decoder::Step::Character) out.push_back(decoder.Character());
    if (step == Utf8Decoder::Step::Malformed || step == Utf8Decoder::Step::BrokeOff)
      out.push_back(kReplacementCharacter);
    if (step != Utf8Decoder::Step::BrokeOff) ++i;  // a byte that broke a character off starts afresh
  }
  // The input ended inside a character, which no Feed could report.
  if (decoder.Pending()) out.push_back(kReplacementCharacter);
  return out;
}

}  // namespace platform
