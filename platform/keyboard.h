// The console keyboard: ReadKey waits for a key typed into the graphics window or,
// when standard input is a terminal, into the terminal, and returns one code.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace platform {

// Blocks (shows the surface first) until a key is pressed. A function or cursor key
// yields 0 now and its scan code on the next call. Closing the window ends the
// program with status 0.
std::uint8_t ReadKey();

// Hands ReadKey a key typed on the terminal. Thread-safe.
void PostTerminalKey(KeyCodes codes);

}  // namespace platform
