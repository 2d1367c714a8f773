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

// The keysym that names a key with `level0` and `level1` (unshifted and shifted) for
// its codes. A PC's codes go by the key: on a layout with the digits shifted (French),
// the digit names the key, so Ctrl with the key that carries 2 is Ctrl+2's 0, 3 (with
// Alt, ByPlaceWithAlt has the last word).
std::uint32_t KeyKeysym(std::uint32_t level0, std::uint32_t level1);

// `down` as Alt alone reads it: a digit or punctuation key of the main block goes by
// its place, the US character at its scan code, which its evdev key code is (X11's and
// xkbcommon's key codes less 8): Alt with the German ß key is Alt+-, 0, 130.
KeyDown ByPlaceWithAlt(KeyDown down, std::uint32_t evdevCode);

// The keysym a keypad key with cursor keysym `level0` and digit `level1` chooses as a
// PC does: the digit while Num Lock is on, and Shift inverts Num Lock. Keypad keys
// without a digit keep `level0`.
std::uint32_t KeypadKeysym(std::uint32_t level0, std::uint32_t level1, bool numLock, bool shift);

// The spacing accent a dead key types on its own (dead_acute: U+00B4); 0 for the
// other keysyms.
char32_t DeadKeyCharacter(std::uint32_t keysym);

}  // namespace platform
