// nagyito_winhelper.exe: what the window tests need to know from the Windows side.
//   describe   print the client area of the program's window as "x y width height"
//              in screen coordinates, "maximized" or "normal", and its title in
//              UTF-8; exit 1 when there is no such window
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "describe") != 0) {
    std::fputs("usage: nagyito_winhelper describe\n", stderr);
    return 2;
  }
  HWND window = FindWindowW(L"NagyitoWindow", nullptr);  // the class screen_win32.cpp registers
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%ld %ld %ld %ld\n%s\n%s\n", origin.x, origin.y, client.right - client.left,
              client.bottom - client.top, IsZoomed(window) ? "maximized" : "normal", utf8);
  return 0;
}
