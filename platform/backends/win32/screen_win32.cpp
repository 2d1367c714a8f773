// The desktop window on Windows, through the Win32 API alone: one window whose
// messages are read on the drawing thread, the surface magnified into a 32-bit DIB.
#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/backends/desktop_screen.h"
#include "platform/backends/win32/cp437_win32.h"
#include "platform/backends/win32/win32_virtual_keys.h"
#include "platform/magnify.h"
#include "platform/pixel_format.h"
#include "platform/scale.h"
#include "platform/utf16.h"

namespace platform {
namespace {

constexpr wchar_t kClassName[] = L"NagyitoWindow";
constexpr UINT kWakeMessage = WM_APP + 1;

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A user32 function that older Windows lack: null there.
template <class Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The window's dots an inch: its monitor's where the system tells them apart.
double WindowDpi(HWND window) {
  if (const auto getDpi = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
    if (const UINT dpi = getDpi(window); dpi != 0) return dpi;
  HDC dc = GetDC(window);
  if (dc == nullptr) return 96;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi;
}

// Per monitor, so that the system neither scales the window's pixels itself (blurred)
// nor hides the monitor's DPI from it. Before any window is made.
void DeclareDpiAwareness() {
  const auto setContext = User32Function<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext");
  if (setContext == nullptr || !setContext(reinterpret_cast<HANDLE>(-4)))  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    SetProcessDPIAware();
}

class Win32Screen final : public Screen {
 public:
  Win32Screen(HWND window, int scale) : window_(window), scale_(scale) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWMAXIMIZED);
    SetForegroundWindow(window_);
    DispatchUntilQuiet();
    RECT client{};
    GetClientRect(window_, &client);
    if (scale_ == 0) scale_ = ScaleForDpi(WindowDpi(window_));
    width_ = (client.right - client.left) / scale_;
    height_ = (client.bottom - client.top) / scale_;
    info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 32;
    info_.bmiHeader.biCompression = BI_RGB;
  }
  ~Win32Screen() override {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  Win32Screen(const Win32Screen&) = delete;
  Win32Screen& operator=(const Win32Screen&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // The surface magnified into a picture of the client area, black beyond it, and the
  // changed part of that picture put on the window.
  void Present(const Surface& surface, std::span<const Area> changed) override {
    RECT client{};
    GetClientRect(window_, &client);
    bool whole = IsWhole(surface, changed);
    if (client.right != picture_.width || client.bottom != picture_.height) {  // resized: a new picture
      pixels_.assign(static_cast<std::size_t>(client.right) * client.bottom * 4, 0);
      picture_ = {pixels_.data(), client.right * 4, client.right, client.bottom, 4};
      info_.bmiHeader.biWidth = client.right;
      info_.bmiHeader.biHeight = -client.bottom;  // top-down, as the surface is
      whole = true;
    }
    if (pixels_.empty()) return;  // minimized
    if (whole)
      MagnifyWhole(surface, scale_, table_, picture_);
    else
      MagnifyAreas(surface, changed, scale_, table_, picture_);
    HDC dc = GetDC(window_);
    if (dc == nullptr) return;
    const auto put = [&](Area out) {
      // The source rectangle's y counts from the DIB's last row, even for a top-down one.
      if (out.width > 0 && out.height > 0)
        StretchDIBits(dc, out.x, out.y, out.width, out.height, out.x, picture_.height - out.y - out.height, out.width,
                      out.height, pixels_.data(), &info_, DIB_RGB_COLORS, SRCCOPY);
    };
    if (whole)
      put({0, 0, picture_.width, picture_.height});
    else
      for (const Area& area : changed) put(Magnified(area, scale_, picture_));
    ReleaseDC(window_, dc);
  }

  // Lets the maximizing finish before the client area is measured: under Wine it
  // arrives in steps, as the X server answers. What comes meanwhile is kept.
  void DispatchUntilQuiet() {
    constexpr int kRounds = 10;
    constexpr DWORD kQuiet = 50;  // ms without a message: the window has settled
    for (int round = 0; round < kRounds; ++round) {
      if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kQuiet, QS_ALLINPUT) != WAIT_OBJECT_0) return;
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Dispatch(message);
    }
  }

  void Dispatch(const MSG& message) {
    if (message.message == kWakeMessage) {
      pending_.push_back(Wake{});
      return;
    }
    // A key with codes of its own is not translated: its character (a control
    // character, Ctrl+Space's blank, Alt+X's menu mnemonic) would count it again. Nor
    // is one with Ctrl alone, which types nothing on a PC.
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!keyDown || !TakeKey(message)) TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  // Queues a key press; true when the key has codes of its own or Ctrl alone is held.
  bool TakeKey(const MSG& message) {
    const auto vk = static_cast<unsigned>(message.wParam);
    // AltGr comes as a WM_KEYDOWN without the Alt context bit, Ctrl and Alt both held.
    const bool alt = (message.lParam & (1 << 29)) != 0 || Held(VK_MENU);
    const bool ctrl = Held(VK_CONTROL);
    if (IsSystemKey(vk, alt)) return false;
    // The digits of an Alt+keypad entry count for nothing; the character entered comes
    // as WM_CHAR when Alt is let go.
    const bool extended = (message.lParam & (1 << 24)) != 0;
    if (alt && !ctrl && IsKeypadDigit(vk, extended)) return false;
    // The cursor block's keys share their scan codes with the keypad's.
    const unsigned scan = extended ? 0 : static_cast<unsigned>((message.lParam >> 16) & 0xFF);
    const KeyDown down = KeyDownInLayout(vk, scan, {ctrl, alt, Held(VK_SHIFT)});
    pending_.push_back(down);
    return CodesFor(down).count != 0 || (ctrl && !alt);
  }

  ScreenEvent NextEvent() override {
    while (pending_.empty()) {
      MSG message;
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) return CloseRequest{};  // WM_QUIT, or the queue failed
      Dispatch(message);
    }
    ScreenEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  void PostWake() override { PostMessageW(window_, kWakeMessage, 0, 0); }

  // The window procedure's part; false leaves the message to DefWindowProc.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT:  // DefWindowProc validates what it is to paint
        pending_.push_back(Repaint{});
        return false;
      case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) pending_.push_back(Repaint{});
        return false;
      case WM_GETMINMAXINFO: {
        // Room for a caption beyond a client area as large as the screen. Under a window
        // manager that draws the title, Wine puts the caption above the screen and sizes
        // the window from the client area it was given; clipped to the default limit,
        // that area came out short by as much as the caption outgrew 23 pixels.
        RECT screen{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        AdjustWindowRectEx(&screen, WS_OVERLAPPEDWINDOW, FALSE, 0);
        POINT& limit = reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize;
        limit.x = std::max(limit.x, screen.right - screen.left);
        limit.y = std::max(limit.y, screen.bottom - screen.top);
        return true;
      }
      case WM_ERASEBKGND: return true;  // the surface covers it; erasing would only flicker
      case WM_CLOSE: pending_.push_back(CloseRequest{}); return true;  // the window stays until the screen is closed
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Queued by Dispatch. With Alt they go on to DefWindowProc: Alt+F4 closes, and
        // it learns that Alt was not pressed alone. F10 alone must not enter menu mode.
        return !(message == WM_SYSKEYDOWN && (lParam & (1 << 29)) != 0);
      case WM_SYSCHAR:
        // There is no menu for Alt with a character to choose from, only a beep;
        // Alt+Space still opens the system menu.
        return wParam != L' ';
      case WM_SYSCOMMAND:
        // Alt pressed and released alone would enter menu mode, which takes the next key.
        return (wParam & 0xFFF0) == SC_KEYMENU && lParam == 0;
      case WM_CHAR: {
        std::vector<char32_t> characters;
        joiner_.Feed(static_cast<char16_t>(wParam), characters);
        for (char32_t c : characters) pending_.push_back(TextInput{c});
        return true;
      }
      default: return false;
    }
  }

 private:
  HWND window_;
  int scale_;
  int width_ = 0;
  int height_ = 0;
  BITMAPINFO info_{};
  std::vector<std::uint8_t> pixels_;
  PixelBuffer picture_{};
  PixelTable table_ = PixelTableFor(kBgrx);
  std::deque<ScreenEvent> pending_;
  Utf16Joiner joiner_;
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* screen = reinterpret_cast<Win32Screen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (screen != nullptr && screen->Handle(message, wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Screen> OpenDesktopScreen(std::string_view title, int scale) {
  DeclareDpiAwareness();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  // The program's own icon (resource 1) where the exe carries one, as the packages' does.
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  // Made as large as maximizing would make it: where no window manager carries the
  // maximizing out (Wine without one), the window is still of the right size.
  RECT area{0, 0, 640, 480};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  AdjustWindowRectEx(&area, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExW(0, kClassName, Cp437ToUtf16(title).c_str(), WS_OVERLAPPEDWINDOW, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  return std::make_unique<Win32Screen>(window, scale);
}

}  // namespace platform
