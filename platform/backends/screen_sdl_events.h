// How SDL's keyboard events read as the keyboard layer's key events. Kept apart
// from the window so that the mapping is tested without a display.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <vector>

#include "platform/keys.h"

namespace platform {

KeyDown KeyDownFromSdl(SDL_Keycode sym, Uint16 mod);

}  // namespace platform
