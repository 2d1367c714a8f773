// Code page 437 text as UTF-16, for the Windows calls that take wide strings.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Through Windows' own code page 437, which agrees with platform/cp437.h on every byte:
// 0x00..0x1F and 0x7F are the control characters in both, and the program only
// passes printable text anyway.
std::wstring Cp437ToUtf16(std::string_view text);

}  // namespace platform
