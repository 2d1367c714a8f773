// The program's console text: code page 437 lines, shown correctly on the terminal.
#pragma once

#include <string_view>

namespace platform {

// Writes `text` and a line end to standard output: transcoded to UTF-8 when the
// locale's character set is UTF-8, the bytes unchanged otherwise.
void WriteConsoleLine(std::string_view cp437Text);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) asks for UTF-8.
bool ConsoleIsUtf8();

}  // namespace platform
