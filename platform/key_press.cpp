#include "platform/key_press.h"

#include <string>

namespace platform {

void QueueKeyPress(const KeyDown& down, std::u32string_view text, std::deque<ScreenEvent>& events) {
  std::u32string typed;
  for (const char32_t c : text)
    if (c >= 0x20 && c != 0x7f) typed += c;
  bool keyCounts = true;
  bool textCounts = !typed.empty() && CodesFor(down).count == 0;
  if (!typed.empty() && !textCounts) {
    // A key with codes of its own: its text counts instead where it is not merely the
    // key's own character (AltGr typed something else). Shift or Caps Lock may have
    // made the letter a capital.
    const char32_t own = down.key == Key::Letter ? SmallLetter(typed[0]) : typed[0];
    keyCounts = typed.size() == 1 && own == down.character;
    textCounts = !keyCounts;
  }
  if (keyCounts) events.emplace_back(down);
  if (textCounts)
    for (const char32_t c : typed) events.emplace_back(TextInput{c});
}

}  // namespace platform
