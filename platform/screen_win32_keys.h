// How the Win32 window's key messages read as the keyboard layer's key events. Kept
// apart from the window so that the mapping is tested without one.
#pragma once

#include <vector>

#include "platform/keys.h"

namespace platform {

// A WM_KEYDOWN or WM_SYSKEYDOWN of virtual key `vk`, with Ctrl and Alt as they were.
KeyDown KeyDownFromVirtualKey(unsigned vk, bool ctrl, bool alt);

// Joins WM_CHAR's UTF-16 units into characters: a surrogate pair is one character,
// a lone surrogate reads as U+FFFD.
class Utf16Joiner {
 public:
  // Appends the characters `unit` completes.
  void Feed(char16_t unit, std::vector<char32_t>& out);

 private:
  char16_t high_ = 0;  // a high surrogate waiting for its pair
};

}  // namespace platform
