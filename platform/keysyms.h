// Keys by their keysym, the key numbers X11 and xkbcommon share: both window systems
// read their keys through this one table.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace platform {

// A key going down with keysym `keysym`: the key's unshifted keysym (a shifted letter
// folds to its small one), except on the keypad, where it is the one Num Lock chose.
KeyDown KeyDownFromKeysym(std::uint32_t keysym, bool ctrl, bool alt, bool shift = false);

// Whether `keysym` is on the keypad, so that the backend is to pass the keysym its
// modifier state chose (Num Lock makes the digits characters).
bool IsKeypadKeysym(std::uint32_t keysym);

}  // namespace platform
