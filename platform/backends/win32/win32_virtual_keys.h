// How the Win32 window's key messages read as the keyboard layer's key events. Kept
// apart from the window so that the mapping is tested without one.
#pragma once

#include "platform/keys.h"

namespace platform {

// A WM_KEYDOWN or WM_SYSKEYDOWN of virtual key `vk`, with Ctrl and Alt as they were.
// `mapped` is what MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) gives for it: the layout's
// unshifted character, its top bit set for a dead key.
KeyDown KeyDownFromVirtualKey(unsigned vk, bool ctrl, bool alt, unsigned mapped);

// The same, the character taken from the calling thread's keyboard layout.
KeyDown KeyDownFromVirtualKey(unsigned vk, bool ctrl, bool alt);

// Whether `vk` is one of the keypad's digit keys, with Num Lock on or off: off, they
// send the cursor keys' virtual keys, but without the extended flag of the cursor
// block's. Typed with Alt held they enter a character by its number.
bool IsKeypadDigit(unsigned vk, bool extended);

// Keys the system acts on, which the program leaves alone: Alt+F4 closes the window,
// Alt+Space opens its system menu.
bool IsSystemKey(unsigned vk, bool alt);

}  // namespace platform
