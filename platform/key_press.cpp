#include "platform/key_press.h"

#include <string>

namespace platform {

KeyWithText PairKeyWithText(const KeyDown& down, std::u32string_view text) {
  if (CodesFor(down).count == 0) return KeyWithText::Both;
  if (text.size() != 1) return KeyWithText::TextOnly;
  // Shift or Caps Lock may have made the letter a capital.
  const char32_t typed =
      text[0] >= U'A' && text[0] <= U'Z' && down.key == Key::Letter ? text[0] - U'A' + U'a' : text[0];
  return typed == down.character ? KeyWithText::KeyOnly : KeyWithText::TextOnly;
}

void QueueKeyPress(const KeyDown& down, std::u32string_view text, std::deque<ScreenEvent>& events) {
  std::u32string typed;
  for (const char32_t c : text)
    if (c >= 0x20 && c != 0x7f) typed += c;
  const KeyWithText counts = typed.empty() ? KeyWithText::KeyOnly : PairKeyWithText(down, typed);
  if (counts != KeyWithText::TextOnly) events.push_back(down);
  if (counts != KeyWithText::KeyOnly)
    for (const char32_t c : typed) events.push_back(TextInput{c});
}

}  // namespace platform
