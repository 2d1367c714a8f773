// What the keys a terminal sends mean as PC codes, modifiers included: a complete
// escape sequence, a character code reported with its modifiers, and a byte that came
// right after an ESC (Alt held). Each goes through the core's CodesFor and
// QueueKeyPress, so it gives the codes the window gives for the same key.
#pragma once

#include <cstdint>
#include <span>

#include "platform/keys.h"

namespace platform {

// The terminals' modifier parameter: 1 and the sum of Shift 1, Alt 2, Ctrl 4 and
// Meta 8, which a PC knows as Alt. 1, 0 or none is no modifier.
Modifiers ModifierParameter(int parameter);

// A key that typed `character` (a character code, or one of CR, Tab, BS, DEL, ESC
// for their named keys) with `held` down; None where a PC has no code for it.
KeyCodes CharacterKeyCodes(char32_t character, Modifiers held);

// `sequence` from its ESC to its final byte; None for a report or a key without a
// code. `alt`: another ESC came before it, as terminals send Alt with a named key.
KeyCodes SequenceKeyCodes(std::span<const std::uint8_t> sequence, bool alt);

}  // namespace platform
