// One key press in a window, as the events it makes: the key, and the text it typed.
// A window system reports both at once; only what does not merely repeat the key's
// own codes counts.
#pragma once

#include <deque>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// Appends the events of a press of `down` that typed `text` (control characters in
// it, which the keys themselves stand for, are left out): the text alone where the
// key yields no codes of its own or typed something else than its own character
// (AltGr), the key alone where the text only repeats its character; with Ctrl or Alt
// alone held the key alone, or nothing (Ctrl+1).
void QueueKeyPress(const KeyDown& down, std::u32string_view text, std::deque<ScreenEvent>& events);

}  // namespace platform
