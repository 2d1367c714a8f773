// The desktop window, through SDL2: the one file that knows the windowing API.
// The surface reaches the window as one 8-bit blit into SDL's window surface, with
// framebuffer acceleration off so that no GPU stack is brought up for it.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/graph.h"
#include "platform/halt.h"
#include "platform/screen.h"
#include "platform/screen_sdl_events.h"
#include "platform/screen_sdl_present.h"

// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace platform {
namespace {

// The picture can no longer be shown (the window surface could not be remade after a
// resize, most often for want of memory): going on would run blind.
[[noreturn]] void HaltUnshowable() {
  const std::string_view why = SDL_GetError();
  if (why == "Out of memory") HaltOutOfMemory();
  std::fprintf(stderr, "nagyito: cannot show the picture: %s\n", SDL_GetError());
  Halt(1);
}

class SdlScreen final : public Screen {
 public:
  SdlScreen(SDL_Window* window, Uint32 wakeEvent, std::unique_ptr<SdlPresenter> presenter)
      : window_(window), wakeEvent_(wakeEvent), presenter_(std::move(presenter)) {
    SDL_GetWindowSize(window_, &width_, &height_);
  }
  ~SdlScreen() override {
    presenter_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface) override {
    if (!presenter_->Present(surface)) HaltUnshowable();
  }

  ScreenEvent NextEvent() override {
    while (pending_.empty()) {
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0) return CloseRequest{};  // the event system failed
      Translate(event);
    }
    ScreenEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  void PostWake() override {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

 private:
  void Translate(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
        pending_.push_back(KeyDownFromSdl(event.key.keysym.sym, event.key.keysym.mod));
        break;
      case SDL_TEXTINPUT:
        for (char32_t c : CharactersFromUtf8(event.text.text)) pending_.push_back(TextInput{c});
        break;
      case SDL_QUIT:
        pending_.push_back(CloseRequest{});
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: pending_.push_back(CloseRequest{}); break;
          // Some platforms restore a minimized window without an expose.
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: pending_.push_back(Repaint{}); break;
          default: break;
        }
        break;
      default:
        if (event.type == wakeEvent_) pending_.push_back(Wake{});
        break;
    }
  }

  SDL_Window* window_;
  Uint32 wakeEvent_;
  std::unique_ptr<SdlPresenter> presenter_;
  int width_ = 0;
  int height_ = 0;
  std::deque<ScreenEvent> pending_;
};

// The X server went away: one line and status 1, as with no screen at all. Xlib's own
// handler prints its own lines and calls exit(), whose destructors would call into the
// dead connection again; Halt puts the terminal back. The window is not closed: it
// went with the server, and its lock may be held by this very thread (waking the
// event wait from the terminal reader writes to the server too). A second thread to
// get here waits for the first to end the process.
std::atomic<bool> displayLost{false};

int OnDisplayLost(Display*) {
  if (displayLost.exchange(true))
    for (;;) pause();
  static constexpr char kLine[] = "nagyito: lost the connection to the display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  RemoveRelease(&CloseGraph);
  Halt(1);
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when there is no
// display; for this program that is no graphics screen at all.
bool StartVideo() {
  if (SDL_Init(0) != 0) return false;
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return SDL_VideoInit(nullptr) == 0;  // the user's choice
  const bool waylandReachable = SDL_getenv("WAYLAND_DISPLAY") != nullptr ||
                                SDL_getenv("WAYLAND_SOCKET") != nullptr ||
                                SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    // Without these the Wayland client library complains on the console before failing.
    if (driver == "wayland" && !waylandReachable) continue;
    if (SDL_VideoInit(driver.data()) == 0) return true;
  }
  SDL_Quit();
  return false;
}

}  // namespace

std::unique_ptr<Screen> OpenDesktopScreen(const char* title) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM end the program like any other, not as a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!StartVideo()) return nullptr;

  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
    SDL_Quit();
    return nullptr;
  }
  const std::string utf8Title = Cp437ToUtf8(title);
  SDL_Window* window = SDL_CreateWindow(utf8Title.c_str(), usable.x, usable.y, usable.w, usable.h,
                                        SDL_WINDOW_MAXIMIZED | SDL_WINDOW_RESIZABLE);
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::unique_ptr<SdlPresenter> presenter = window != nullptr ? MakeSdlPresenter(window) : nullptr;
  if (window == nullptr || wakeEvent == static_cast<Uint32>(-1) || !presenter) {
    presenter.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  // Process-wide, and set after SDL's own set-up so that nothing replaces it.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") XSetIOErrorHandler(OnDisplayLost);
  // Let a window manager's maximizing arrive before the client area is measured.
  SDL_PumpEvents();
  return std::make_unique<SdlScreen>(window, wakeEvent, std::move(presenter));
}

}  // namespace platform
