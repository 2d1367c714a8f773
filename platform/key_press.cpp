#include "platform/key_press.h"

#include <string>

namespace platform {

void QueueKeyPress(const KeyDown& down, std::u32string_view text, std::deque<ScreenEvent>& events) {
  std::u32string typed;
  for (const char32_t c : text)
    if (c >= 0x20 && c != 0x7f) typed += c;
  const KeyCodes own = CodesFor(down);
  // Shift or Caps Lock may have made the letter a capital.
  const bool ownCharacter =
      typed.size() == 1 && (down.key == Key::Letter ? SmallLetter(typed[0]) : typed[0]) == down.character;
  bool keyCounts = true;
  bool textCounts = !typed.empty() && own.count == 0;
  if (down.ctrl && !down.alt) {
    // A PC gives the key's own codes or nothing, whatever it typed: Ctrl+1 is nothing.
    keyCounts = own.count > 0;
    textCounts = false;
  } else if (down.alt && !down.ctrl) {
    // The same, but for AltGr reported as Alt: a character other than the key's own,
    // without Shift, which would explain it.
    textCounts = !typed.empty() && !ownCharacter && !down.shift;
    keyCounts = !textCounts && own.count > 0;
  } else if (!typed.empty() && own.count > 0) {
    // A key with codes of its own: its text counts instead where it is not merely the
    // key's own character.
    keyCounts = ownCharacter;
    textCounts = !keyCounts;
  }
  if (keyCounts) events.emplace_back(down);
  if (textCounts)
    for (const char32_t c : typed) events.emplace_back(TextInput{c});
}

}  // namespace platform
