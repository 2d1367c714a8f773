// What the POSIX console and terminal learn from the user's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/posix/terminal_posix_keys.h"

namespace platform {

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG): the installed
// locale's, or else the one its name gives ("UTF-8" for any spelling of it); empty
// when neither tells.
std::string ConsoleCodeset();

// `cp437Text` in `codeset`; nothing when that set cannot show it or is code page 437.
std::optional<std::string> TranscodeCp437(std::string_view cp437Text, const std::string& codeset);

// How the terminal's key decoder is to read bytes beyond ASCII in `codeset`.
KeyCharset KeyCharsetFor(const std::string& codeset);

}  // namespace platform
