// UTF-8, read strictly: overlong forms, surrogates and values past U+10FFFF are
// malformed. The one decoder for the window's text events and the terminal's bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Fed one byte at a time.
class Utf8Decoder {
 public:
  enum class Step : std::uint8_t {
    More,       // a character is under way
    Character,  // Character() is complete
    Malformed,  // this byte begins no character: one replacement for it
    BrokeOff,   // the character under way ends here unfinished: one replacement for
                // it, and this byte is to be fed again, as the start of what follows
  };

  Step Feed(std::uint8_t byte);
  char32_t Character() const { return character_; }
  // True while a character is under way.
  bool Pending() const { return continuationsLeft_ > 0; }
  // Drops the character under way (which counts as one replacement).
  void Reset() { continuationsLeft_ = 0; }

 private:
  char32_t character_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t nextLow_ = 0;
  std::uint8_t nextHigh_ = 0;
};

// The characters of `utf8`; each malformed or unfinished part reads as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);

}  // namespace platform
