// The program's console text: code page 437 lines, shown correctly on the terminal.
#pragma once

#include <string_view>

namespace platform {

// Writes `text` and a line end to standard output, transcoded to the console's
// character set where that set can show it, the bytes unchanged otherwise.
void WriteConsoleLine(std::string_view cp437Text);

}  // namespace platform
