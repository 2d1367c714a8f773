#include "platform/backends/win32/cp437_win32.h"

#include <windows.h>

namespace platform {

std::wstring Cp437ToUtf16(std::string_view text) {
  if (text.empty()) return {};  // a length of 0 is an error to MultiByteToWideChar
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  std::wstring out;
  if (size <= 0) {  // every Windows has code page 437; should it fail, the bytes go as Latin-1
    for (const unsigned char byte : text) out += static_cast<wchar_t>(byte);
    return out;
  }
  out.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), size);
  return out;
}

}  // namespace platform
