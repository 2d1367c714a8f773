// UTF-16 units joined into characters, as Windows and the page hand out typed text.
#pragma once

#include <vector>

namespace platform {

// A surrogate pair is one character, a lone surrogate reads as U+FFFD.
class Utf16Joiner {
 public:
  // Appends the characters `unit` completes.
  void Feed(char16_t unit, std::vector<char32_t>& out);
  // The units have ended: a high surrogate still waiting for its pair is U+FFFD.
  void Finish(std::vector<char32_t>& out);

 private:
  char16_t high_ = 0;  // a high surrogate waiting for its pair
};

}  // namespace platform
