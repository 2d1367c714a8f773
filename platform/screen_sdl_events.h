// How SDL's keyboard events read as the keyboard layer's key events. Kept apart
// from the window so that the mapping is tested without a display.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

KeyDown KeyDownFromSdl(SDL_Keycode sym, Uint16 mod);

// The characters of an SDL text event; a malformed byte reads as U+FFFD.
std::vector<char32_t> CharactersFromUtf8(std::string_view utf8);

}  // namespace platform
