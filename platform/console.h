// The program's console text: code page 437 lines, shown correctly on the terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal_keys.h"

namespace platform {

// Writes `text` and a line end to standard output, transcoded to the locale's
// character set where that set can show it, the bytes unchanged otherwise.
void WriteConsoleLine(std::string_view cp437Text);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) asks for UTF-8.
bool ConsoleIsUtf8();

// The character set of the user's locale: the installed locale's, or else the one
// its name gives ("UTF-8" for any spelling of it); empty when neither tells.
std::string ConsoleCodeset();

// `cp437Text` in `codeset`; nothing when that set cannot show it or is code page 437.
std::optional<std::string> TranscodeCp437(std::string_view cp437Text, const std::string& codeset);

// How the terminal's key decoder is to read bytes beyond ASCII in `codeset`.
KeyCharset KeyCharsetFor(const std::string& codeset);

}  // namespace platform
