// The program's console text on Windows. A console gets code page 437 bytes when that
// is its output code page and UTF-16 otherwise. Redirected output (a file, a pipe)
// gets bytes in the console's output code page, or in the ANSI code page when there
// is no console, so that it reads right where it is typed out again.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/backends/win32/cp437_win32.h"
#include "platform/console.h"
#include "platform/descriptors.h"

namespace platform {

void WriteConsoleLine(std::string_view cp437Text) {
  std::fflush(stdout);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  const UINT consoleCodePage = GetConsoleOutputCP();  // 0 when there is no console
  DWORD written = 0;
  const std::wstring wide = Cp437ToUtf16(cp437Text) + L"\r\n";
  if (GetConsoleMode(out, &mode) && consoleCodePage != 437) {
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const UINT codePage = consoleCodePage != 0 ? consoleCodePage : GetACP();
  std::string bytes = std::string(cp437Text) + "\r\n";  // also for an unusable code page
  const int wideLength = static_cast<int>(wide.size());
  const int size =
      codePage == 437 ? 0 : WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(codePage, 0, wide.data(), wideLength, bytes.data(), size, nullptr, nullptr);
  }
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A Windows process without standard handles gets null ones, which no file it opens
// can take the place of.
void KeepStandardDescriptorsOpen() {}

}  // namespace platform
