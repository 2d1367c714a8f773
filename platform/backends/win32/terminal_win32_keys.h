// How a Windows console's key events read as ReadKey codes. Kept apart from the
// reader thread so that the mapping is tested without a console.
#pragma once

#include <windows.h>

#include "platform/keys.h"
#include "platform/utf16.h"

namespace platform {

// Reads a console's key events in the order they come. It remembers whether an
// Alt+keypad entry is going and the first half of a surrogate pair, so one reader
// serves one console.
class ConsoleKeys {
 public:
  // The codes of one key event (one press; the caller repeats it wRepeatCount
  // times). Releases yield nothing, except Alt's at the end of an Alt+keypad entry,
  // which carries the character entered; the keypad presses of the entry yield nothing.
  KeyCodes Read(const KEY_EVENT_RECORD& key);

 private:
  bool keypadEntry_ = false;  // keypad digits typed with Alt held since Alt went down
  Utf16Joiner joiner_;        // the console types a character beyond 16 bits as two presses
};

}  // namespace platform
