// nagyito_winhelper.exe: what the window tests need to know from the Windows side.
//   describe        print the client area of the program's window as "x y width height"
//                   in screen coordinates, "maximized" or "normal", and its title in
//                   UTF-8; exit 1 when there is no such window
//   resources EXE   print what EXE's resources give Windows: its icon as Windows loads
//                   it at 256 x 256 (the size and how many pixels are not transparent),
//                   its fixed version and file type, then the version strings of its
//                   first translation in UTF-8; exit 1 when it has none of them
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

int Describe() {
  HWND window = FindWindowW(L"NagyitoWindow", nullptr);  // the class screen_win32.cpp registers
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  std::printf("%ld %ld %ld %ld\n%s\n%s\n", origin.x, origin.y, client.right - client.left, client.bottom - client.top,
              IsZoomed(window) ? "maximized" : "normal", Utf8(title).c_str());
  return 0;
}

// The icon resource 1 of `module` as Windows draws it at 256 x 256.
bool PrintIcon(HMODULE module) {
  constexpr int kSide = 256;
  HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, kSide, kSide, 0));
  if (icon == nullptr) return false;
  ICONINFO info{};
  const bool got = GetIconInfo(icon, &info);
  BITMAP bitmap{};
  if (got) GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = bitmap.bmWidth;
  format.bmiHeader.biHeight = -bitmap.bmHeight;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
  HDC screen = GetDC(nullptr);
  const int rows =
      got ? GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS) : 0;
  ReleaseDC(nullptr, screen);
  long opaque = 0;
  for (const DWORD pixel : pixels) opaque += (pixel >> 24) != 0;
  std::printf("icon %ld x %d, %ld pixels not transparent\n", bitmap.bmWidth, rows, opaque);
  if (got) {
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
  return true;
}

bool PrintVersion(const wchar_t* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr) return false;
  std::printf("version %u.%u.%u.%u, %s\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
              unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
              unsigned{LOWORD(fixed->dwFileVersionLS)},
              fixed->dwFileType == VFT_APP ? "an application" : "not an application");
  struct Translation {
    WORD language, code_page;
  }* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof *translation)
    return false;
  std::printf("translation %04x %04x\n", translation->language, translation->code_page);
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"OriginalFilename",
                              L"ProductName", L"ProductVersion"}) {
    wchar_t key[128];
    std::swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->code_page, name);
    wchar_t* value = nullptr;
    if (VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&value), &length) && value != nullptr)
      std::printf("%s: %s\n", Utf8(name).c_str(), Utf8(value).c_str());
  }
  return true;
}

int Resources(const char* exe) {
  wchar_t path[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, exe, -1, path, MAX_PATH);
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return 1;
  const bool icon = PrintIcon(module);
  FreeLibrary(module);
  const bool version = PrintVersion(path);
  return icon && version ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "describe") == 0) return Describe();
  if (argc == 3 && std::strcmp(argv[1], "resources") == 0) return Resources(argv[2]);
  std::fputs("usage: nagyito_winhelper describe | resources EXE\n", stderr);
  return 2;
}
