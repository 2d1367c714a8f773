// What the POSIX console and terminal learn from the user's locale.
#pragma once

#include <string>

#include "platform/backends/posix/terminal_posix_keys.h"

namespace platform {

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG): the installed
// locale's, or else the one its name gives ("UTF-8" for any spelling of it); empty
// when neither tells.
std::string ConsoleCodeset();

// How the terminal's key decoder is to read bytes beyond ASCII in `codeset`.
KeyCharset KeyCharsetFor(const std::string& codeset);

}  // namespace platform
