// How SDL's keyboard events read as the keyboard layer's key events. Kept apart
// from the window so that the mapping is tested without a display.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <vector>

#include "platform/keys.h"

namespace platform {

KeyDown KeyDownFromSdl(SDL_Keycode sym, Uint16 mod);

// What counts of a key press and the text event SDL queues right behind it (one X
// key press gives both): the text alone where the key yields no codes of its own or
// typed something else than its own character (AltGr), the key alone where the text
// only repeats its character (Alt+X, Ctrl+-).
enum class KeyWithText { Both, KeyOnly, TextOnly };
KeyWithText PairKeyWithText(const KeyDown& down, const std::vector<char32_t>& text);

}  // namespace platform
