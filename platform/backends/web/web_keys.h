// How the page's keydown events read as the keyboard layer's events. Kept apart from
// the page so that the mapping is tested without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// The modifiers the page's keydown listener reports with a key, as bits.
enum WebModifier : int { kWebCtrl = 1, kWebAlt = 2, kWebAltGraph = 4, kWebShift = 8, kWebMeta = 16 };

// A keydown whose `key` (KeyboardEvent.key, UTF-16) is a key name or the character
// it types, `code` (KeyboardEvent.code) the key's place, with the WebModifier bits
// held: a KeyDown for a key with codes of its own, a TextInput for a typed character,
// or nothing for a key that yields no code (a modifier alone, a dead key, Ctrl with a
// digit), which the page then leaves to the browser. With Alt alone a digit or
// punctuation key is known by its place, as the PC's Alt codes are: Alt with the key
// left of 2 is 0, 120 whatever the layout types there.
std::optional<ScreenEvent> EventFromWebKey(std::u16string_view key, std::u16string_view code, int modifiers);

// What the page makes of a keydown: nothing for the browser's own keys (any with Meta,
// Cmd on a Mac, and its shortcuts to reload, zoom, find, print, go back or forward,
// reach the address bar, the full screen or its tools), which keep their action; else
// the key as EventFromWebKey reads it.
std::optional<ScreenEvent> EventForPage(std::u16string_view key, std::u16string_view code, int modifiers);

}  // namespace platform
