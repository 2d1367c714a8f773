// How the Win32 window's key messages read as the keyboard layer's key events. Kept
// apart from the window so that the mapping is tested without one.
#pragma once

#include "platform/keys.h"

namespace platform {

// A WM_KEYDOWN or WM_SYSKEYDOWN (or a console's key press) of virtual key `vk`, its
// scan code `scan` (0 where unknown). `mapped` is what MapVirtualKeyW(vk,
// MAPVK_VK_TO_CHAR) gives for it: the layout's unshifted character, its top bit set
// for a dead key. With Alt alone a digit or punctuation key is known by its place on
// the keyboard (by the character only without a scan code), as the PC's Alt codes
// are: Alt with the key left of 2 is 0, 120 on every layout.
KeyDown KeyDownFromVirtualKey(unsigned vk, unsigned scan, Modifiers held, unsigned mapped);

// The same, the character taken from the calling thread's keyboard layout.
KeyDown KeyDownInLayout(unsigned vk, unsigned scan, Modifiers held);

// Whether `vk` is one of the keypad's digit keys, with Num Lock on or off: off, they
// send the cursor keys' virtual keys, but without the extended flag of the cursor
// block's. Typed with Alt held they enter a character by its number.
bool IsKeypadDigit(unsigned vk, bool extended);

// Keys the system acts on, which the program leaves alone: Alt+F4 closes the window,
// Alt+Space opens its system menu.
bool IsSystemKey(unsigned vk, bool alt);

}  // namespace platform
