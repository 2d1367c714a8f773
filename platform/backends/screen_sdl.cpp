// The desktop window, through SDL2 (and Xlib where SDL leaves a gap): opening it on
// the right screen without an unbounded wait, its events, and the ways it can end
// (closed, destroyed by another client, the display lost). How the surface reaches
// it is screen_sdl_present's.
#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backends/desktop_screen.h"
#include "platform/backends/wayland/wayland_screen.h"
#include "platform/backends/x11/x11_screen.h"
#include "platform/magnify.h"
#include "platform/backends/screen_sdl_events.h"
#include "platform/key_press.h"
#include "platform/backends/screen_sdl_present.h"
#include "platform/backends/screen_x11_image.h"
#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/scale.h"
#include "platform/utf8.h"

// Last: their macros (None, Status, Bool) would clash with names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xext.h>

#include "platform/backends/x11_window_manager.h"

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

// What the X error handler needs to know of the window: errors about it are expected
// once another client has destroyed it, and SDL's wakes from other threads are sent
// to it over a second connection, racing with its destruction.
std::atomic<unsigned long> ourWindow{0};
std::atomic<bool> ourWindowGone{false};
XErrorHandler previousErrorHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  const unsigned long window = ourWindow.load();
  if (window != 0 && (error->resourceid == window || IsX11PresenterWindow(error->resourceid))) return 0;
  if (ourWindowGone.load()) {
    switch (error->error_code) {
      case BadWindow:
      case BadDrawable:
      case BadGC:
      case BadMatch: return 0;
      default: break;
    }
  }
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// The X server went away: one line and status 1, as with no screen at all. Xlib's own
// handler prints its own lines and calls exit(), whose destructors would call into the
// dead connection again; the releases put the terminal back. The window is not
// closed: it went with the server, and its lock may be held by this very thread
// (waking the event wait from the terminal reader writes to the server too). A second thread to
// get here waits for the first to end the process.
std::atomic<bool> displayLost{false};

[[noreturn]] void LostTheDisplay() {
  if (displayLost.exchange(true))
    for (;;) pause();
  static constexpr char kLine[] = "nagyito: lost the connection to the display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  HaltDisplayLost(1);
}

int OnDisplayLost(Display*) { LostTheDisplay(); }

// SDL asks for extensions a server may lack (RANDR) and does without them; libXext
// would write a line to standard error for each.
int OnMissingExtension(Display*, const char*, const char*) { return 0; }

// Before any connection is opened, so that the server going away at any moment of
// SDL's set-up reads the same. SDL puts its own error handler in front of ours and
// chains to it.
// A write to a display server that has just gone raises SIGPIPE in the writing thread,
// which would end the program before the write's error reaches OnDisplayLost. Such a
// signal comes from the kernel on our own behalf (SI_USER, our own pid) and is let
// pass; one sent by anyone else still does what it did before.
struct sigaction previousPipeAction {};

void OnPipe(int signal, siginfo_t* info, void* context) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  if (previousPipeAction.sa_flags & SA_SIGINFO) {
    if (previousPipeAction.sa_sigaction != nullptr) previousPipeAction.sa_sigaction(signal, info, context);
    return;
  }
  if (previousPipeAction.sa_handler == SIG_IGN) return;
  if (previousPipeAction.sa_handler != SIG_DFL) {
    previousPipeAction.sa_handler(signal);
    return;
  }
  std::signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
}

void InstallXHandlers() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnPipe;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, &previousPipeAction);
    previousErrorHandler = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnDisplayLost);
    XSetExtensionErrorHandler(OnMissingExtension);
    return true;
  }();
  (void)installed;
}

// The scale the desktop asks for: under X11 its Xft.dpi resource, 96 dots an inch to a
// step; under Wayland the output's own scale, by which the window's pixels outnumber
// its size.
int DesktopScale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 1;
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    int width = 0, height = 0, pixels = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixels, &height);
    return width > 0 ? std::clamp(pixels / width, 1, kMaxScale) : 1;
  }
  if (info.subsystem != SDL_SYSWM_X11) return 1;
  const char* resources = XResourceManagerString(info.info.x11.display);
  if (resources == nullptr) return 1;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int scale = 1;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr)
    scale = ScaleForDpi(std::strtod(value.addr, nullptr));
  XrmDestroyDatabase(database);
  return scale;
}

class SdlScreen final : public Screen {
 public:
  SdlScreen(SDL_Window* window, Uint32 wakeEvent, int scale, std::unique_ptr<SdlPresenter> presenter)
      : window_(window), wakeEvent_(wakeEvent), scale_(scale), presenter_(std::move(presenter)) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      xDisplay_ = info.info.x11.display;
      xWindow_ = info.info.x11.window;
      ourWindow = xWindow_;
      ourWindowGone = false;
    }
  }
  ~SdlScreen() override {
    // The window's last requests may still be answered with errors about it.
    if (xWindow_ != 0) ourWindowGone = true;
    if (destroyed_) {
      // SDL hides a window before destroying it and waits, with no bound, for it to
      // be unmapped: a window that is gone never is again.
      XEvent unmapped{};
      unmapped.xunmap.type = UnmapNotify;
      unmapped.xunmap.display = xDisplay_;
      unmapped.xunmap.event = xWindow_;
      unmapped.xunmap.window = xWindow_;
      XPutBackEvent(xDisplay_, &unmapped);
    }
    presenter_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Shows the hidden window and measures its client area once it is there.
  void Show() {
    if (xDisplay_ == nullptr) {
      SDL_ShowWindow(window_);
      SDL_MaximizeWindow(window_);
      // The compositor's answer, the maximized size, comes as a size change.
      for (SDL_Event event; SDL_WaitEventTimeout(&event, 500) != 0;) {
        const bool sized = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        Translate(event);
        if (sized) break;
      }
    } else {
      MapAndAwait();
    }
    // Let a window manager's maximizing arrive before the client area is measured.
    SDL_PumpEvents();
    // Known only now: a Wayland window learns its output's scale once it is shown.
    if (scale_ == 0) scale_ = DesktopScale(window_);
    presenter_->scale = scale_;
    SDL_GetWindowSizeInPixels(window_, &width_, &height_);
    width_ /= scale_;
    height_ /= scale_;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    // Under X11 a whole present also does every repaint asked for before it is sent:
    // at start-up the window's showing alone asks for three or four. (A Wayland
    // window takes a new size only with a later frame.)
    const bool whole = xDisplay_ != nullptr && IsWhole(surface, changed);
    if (whole) {
      SDL_PumpEvents();
      for (SDL_Event event; SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;)
        Translate(event);
    }
    if (!presenter_->Present(surface, changed)) HaltUnshowable();
    if (whole) std::erase_if(pending_, [](const ScreenEvent& e) { return std::holds_alternative<Repaint>(e); });
  }

  ScreenEvent NextEvent() override {
    while (pending_.empty()) {
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0) {
        // The event system failed. A display that has gone says so here (through
        // OnDisplayLost) rather than passing for a closed window.
        if (xDisplay_ != nullptr) XSync(xDisplay_, False);
        else
          LostTheDisplay();
        return CloseRequest{};
      }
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
  // SDL's own showing waits for the window to be mapped with no bound, and a window
  // manager that is still starting may drop the request: so the window is mapped
  // here, asked again while it does not show, and given up on (it shows whenever it
  // is mapped) after a while. Events that come meanwhile are kept.
  void MapAndAwait() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kAskAgain = std::chrono::milliseconds(500);
    constexpr int kAsks = 10;
    bool shown = false;
    for (int ask = 0; ask < kAsks && !shown; ++ask) {
      XMapRaised(xDisplay_, xWindow_);
      XFlush(xDisplay_);
      for (const auto until = Clock::now() + kAskAgain; !shown;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 0) continue;
        shown = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SHOWN;
        Translate(event);
      }
    }
    // Without a window manager no one gives the window the input focus, and keys
    // typed at it would go nowhere.
    if (shown && !WindowManagerRuns(xDisplay_, DefaultScreen(xDisplay_))) {
      XSetInputFocus(xDisplay_, xWindow_, RevertToNone, CurrentTime);
      XFlush(xDisplay_);
    }
  }

  void Translate(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN: TranslateKey(KeyDownFromSdl(event.key.keysym.sym, event.key.keysym.mod)); break;
      case SDL_TEXTINPUT:
        for (char32_t c : DecodeUtf8(event.text.text)) pending_.push_back(TextInput{c});
        break;
      case SDL_QUIT:
        // Without a close first, on Wayland, it is SDL's word that the compositor went.
        if (xDisplay_ == nullptr && !closeAsked_) LostTheDisplay();
        pending_.push_back(CloseRequest{});
        break;
      case SDL_SYSWMEVENT: {
        const SDL_SysWMmsg* message = event.syswm.msg;
        if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || xWindow_ == 0) break;
        const XEvent& x = message->msg.x11.event;
        // Another client destroyed the window: as good as closing it.
        if (x.type == DestroyNotify && x.xdestroywindow.window == xWindow_) {
          ourWindowGone = true;
          destroyed_ = true;
          pending_.push_back(CloseRequest{});
        }
        // A window of the presenter's inside ours (SDL reports only its own exposes).
        if (x.type == Expose && x.xexpose.window != xWindow_ && x.xexpose.count == 0) pending_.push_back(Repaint{});
        if (x.type == ColormapNotify && x.xcolormap.window == xWindow_ && x.xcolormap.state == ColormapInstalled)
          presenter_->ToplevelColormapInstalled();
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closeAsked_ = true;
            pending_.push_back(CloseRequest{});
            break;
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

  // One X key press queues the key and its text together: the text that merely
  // repeats a key with codes of its own must not count again.
  void TranslateKey(const KeyDown& down) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
      const std::vector<char32_t> text = DecodeUtf8(next.text.text);
      switch (PairKeyWithText(down, std::u32string_view(text.data(), text.size()))) {
        case KeyWithText::Both: break;
        case KeyWithText::KeyOnly:
          SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
          break;
        case KeyWithText::TextOnly: return;
      }
    }
    pending_.push_back(down);
  }

  SDL_Window* window_;
  Uint32 wakeEvent_;
  int scale_;
  std::unique_ptr<SdlPresenter> presenter_;
  Display* xDisplay_ = nullptr;
  Window xWindow_ = 0;
  bool destroyed_ = false;  // by another client
  bool closeAsked_ = false;
  int width_ = 0;
  int height_ = 0;
  std::deque<ScreenEvent> pending_;
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Drivers that show nothing: for this program they are no graphics screen at all.
bool ShowsNothing(std::string_view driver) {
  return SameIgnoringCase(driver, "offscreen") || SameIgnoringCase(driver, "dummy") ||
         SameIgnoringCase(driver, "evdev");
}

// SDL_VIDEODRIVER's comma-separated names, blanks around them dropped.
std::vector<std::string> ChosenDrivers(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    std::string_view name = list.substr(0, comma);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    if (!name.empty()) out.emplace_back(name);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return out;
}

// SDL, with XRandR, lists every X screen's outputs and places a window on the first
// screen's; without it, only the screen DISPLAY names, which is the one wanted.
void KeepToTheNamedScreen() {
  const char* display = SDL_getenv("DISPLAY");
  if (display == nullptr) return;
  const std::string_view name = display;
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return;
  const std::size_t dot = name.find('.', colon);
  if (dot == std::string_view::npos) return;
  if (std::strtol(std::string(name.substr(dot + 1)).c_str(), nullptr, 10) != 0)
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when there is no
// display; for this program that is no graphics screen at all.
bool StartVideo() {
  if (SDL_Init(0) != 0) return false;
  std::vector<std::string> drivers;
  if (const char* chosen = SDL_getenv("SDL_VIDEODRIVER"); chosen != nullptr && *chosen != '\0') {
    drivers = ChosenDrivers(chosen);  // the user's choice, but only of screens
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  }
  const bool waylandReachable = SDL_getenv("WAYLAND_DISPLAY") != nullptr ||
                                SDL_getenv("WAYLAND_SOCKET") != nullptr ||
                                SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
  for (const std::string& driver : drivers) {
    if (ShowsNothing(driver)) continue;
    // Without these the Wayland client library complains on the console before failing.
    if (SameIgnoringCase(driver, "wayland") && !waylandReachable) continue;
    if (SDL_VideoInit(driver.c_str()) == 0) return true;
  }
  SDL_Quit();
  return false;
}

// The old WM_NAME property in Latin-1, as its type STRING says; SDL writes UTF-8
// there. A title beyond Latin-1 keeps what SDL wrote.
void SetLatin1Name(SDL_Window* window, const std::string& utf8Title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  std::string latin1;
  for (char32_t c : DecodeUtf8(utf8Title)) {
    if (c > 0xFF) return;
    latin1 += static_cast<char>(c);
  }
  XChangeProperty(info.info.x11.display, info.info.x11.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

}  // namespace

std::unique_ptr<Screen> OpenDesktopScreen(std::string_view title, int scale) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM end the program like any other, not as a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  KeepToTheNamedScreen();
  InstallXHandlers();
  if (!StartVideo()) return nullptr;

  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
    SDL_Quit();
    return nullptr;
  }
  // SDL refuses windows larger than this; a window of that size still shows.
  constexpr int kLargestWindow = 16384;
  usable.w = std::min(usable.w, kLargestWindow);
  usable.h = std::min(usable.h, kLargestWindow);
  const std::string utf8Title = Cp437ToUtf8(title);
  // Hidden, so that it is shown without SDL's unbounded wait for it. A Wayland
  // compositor rejects SDL's maximized window (its geometry leaves out the decorations
  // that SDL draws itself), so there it asks for the usable area's size instead.
  const bool wayland = std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
  SDL_Window* window =
      SDL_CreateWindow(utf8Title.c_str(), usable.x, usable.y, usable.w, usable.h,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (wayland ? SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_MAXIMIZED));
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::unique_ptr<SdlPresenter> presenter = window != nullptr ? MakeSdlPresenter(window) : nullptr;
  if (window == nullptr || wakeEvent == static_cast<Uint32>(-1) || !presenter) {
    presenter.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  // In case SDL's set-up replaced it.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") XSetIOErrorHandler(OnDisplayLost);
  SetLatin1Name(window, utf8Title);
  // The window's destruction by another client comes only as an X event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  auto screen = std::make_unique<SdlScreen>(window, wakeEvent, scale, std::move(presenter));
  screen->Show();
  return screen;
}


}  // namespace platform
