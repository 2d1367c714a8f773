// How a Windows console's key events read as ReadKey codes. Kept apart from the
// reader thread so that the mapping is tested without a console.
#pragma once

#include <windows.h>

#include "platform/keys.h"

namespace platform {

// The codes of one console key event (one press; the caller repeats it
// wRepeatCount times). Releases yield nothing, except Alt's after a character
// typed on the keypad with Alt held, which carries that character.
KeyCodes CodesFromConsoleKey(const KEY_EVENT_RECORD& key);

}  // namespace platform
