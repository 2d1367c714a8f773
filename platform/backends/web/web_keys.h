// How the page's keydown events read as the keyboard layer's events. Kept apart from
// the page so that the mapping is tested without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// A keydown whose `key` (KeyboardEvent.key, UTF-16) is a key name or the character
// it types, with Ctrl, Alt and AltGr as they were: a KeyDown for a key with codes of
// its own, a TextInput for a typed character, or nothing for a key that yields no
// code (a modifier alone, a dead key, Ctrl with a digit), which the page then leaves
// to the browser.
std::optional<ScreenEvent> EventFromWebKey(std::u16string_view key, bool ctrl, bool alt, bool altGraph);

// The modifiers the page's keydown listener reports with a key, as bits.
enum WebModifier : int { kWebCtrl = 1, kWebAlt = 2, kWebAltGraph = 4, kWebShift = 8, kWebMeta = 16 };

// What the page makes of a keydown: nothing for the browser's own keys (any with Meta,
// Cmd on a Mac, and its shortcuts to reload, zoom, find, print, go back or forward,
// reach the address bar, the full screen or its tools), which keep their action; else
// the key as EventFromWebKey reads it.
std::optional<ScreenEvent> EventForPage(std::u16string_view key, int modifiers);

}  // namespace platform
