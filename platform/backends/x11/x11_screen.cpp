// The window and its events: opening it maximized on the screen DISPLAY names, the
// wait for its events beside the wake of other threads, and the ways it ends (closed,
// destroyed by another client, the display lost). The presenter draws into it.
//
// A connection's failures are handled for the whole process, by Xlib's and the
// kernel's callbacks, so what they read is set before the connection is used.
//
// The wake is an eventfd polled beside the connection, so that the poster never
// touches the connection (no Xlib locking, and a lost display is found by one thread).
#include "platform/backends/x11/x11_screen.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <variant>

#include "platform/backends/posix/display_connection.h"
#include "platform/cp437.h"
#include "platform/halt.h"
// After the headers above: Xlib's macros (None, Status, Bool) would clash with their names.
#include "platform/backends/x11/x11_await.h"
#include "platform/backends/x11/x11_desktop.h"
#include "platform/backends/x11/x11_keyboard.h"
#include "platform/backends/x11/x11_map.h"
#include "platform/backends/x11/x11_present.h"
#include "platform/backends/x11/x11_window.h"

#include <X11/extensions/Xext.h>

namespace platform {
namespace x11 {
namespace {

// At most this on a side, as the window has always been: X would allow 32767, but
// past this the picture alone would take more than a gibibyte.
constexpr int kLargestWindow = 16384;

// The windows whose errors are expected once another client has destroyed the
// top-level (the child goes with it).
std::atomic<Window> watchedToplevel{0};
std::atomic<Window> watchedChild{0};
std::atomic<bool> windowsGone{false};
XErrorHandler previousErrorHandler = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  const unsigned long id = error->resourceid;
  const bool ours = id != 0 && (id == watchedToplevel.load() || id == watchedChild.load());
  // Our window unknown to the server: another client destroyed it, and its
  // DestroyNotify may not have come yet (while the window opens, say).
  if (ours && error->error_code == BadWindow) windowsGone = true;
  if (windowsGone.load()) {
    // The puts and frees still in flight when another client destroyed the window.
    if (ours) return 0;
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

int OnDisplayLost(Display*) { EndDisplayLost(); }

// libXext writes a line for each extension a server lacks; we ask for MIT-SHM and do
// without it.
int OnMissingExtension(Display*, const char*, const char*) { return 0; }

// Once, before the first connection is opened: the server going away at any moment
// then reads the same, and a SIGPIPE from writing to it does not end the program first.
void InstallConnectionHandlers() {
  static const bool installed = [] {
    LetOwnPipeSignalsPass();
    previousErrorHandler = XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnDisplayLost);
    XSetExtensionErrorHandler(OnMissingExtension);
    return true;
  }();
  (void)installed;
}

class X11Screen final : public Screen {
 public:
  explicit X11Screen(DisplayPtr display) : display_(std::move(display)), keyboard_(display_.get()) {}
  ~X11Screen() override {
    if (wake_ >= 0) close(wake_);
  }
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  // False when there is no way to show the palette on the screen or the picture's
  // memory cannot be had.
  bool Open(std::string_view title, const Surface& icon, int scale) {
    Display* d = display_.get();
    const int screen = DefaultScreen(d);  // the one DISPLAY names
    const std::optional<ChosenVisual> chosen = wake_ >= 0 ? ChooseVisual(d, screen) : std::nullopt;
    if (!chosen) return false;
    // Without a window manager nobody reads the window's properties before it shows:
    // it is mapped first, and the wait for the atoms is the wait for the map as well.
    const bool managed = WindowManagerRuns(d, screen);
    if (managed && !InternAtoms(d, atoms_)) return false;
    Area place = managed ? WorkArea(d, screen, atoms_) : Area{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
    place.width = std::clamp(place.width, 1, kLargestWindow);
    place.height = std::clamp(place.height, 1, kLargestWindow);
    if (scale == 0) scale = DesktopScale(d);

    colormap_ = MakeColormap(d, screen, *chosen);
    const Colormap colormap = colormap_ ? colormap_.get() : DefaultColormap(d, screen);
    // A window manager installs a window's colormaps while it has the focus; without
    // one, nothing else would.
    if (!managed && colormap_) XInstallColormap(d, colormap);
    window_ = MakeToplevel(d, screen, *chosen, colormap, place);
    const Window window = window_.get();
    watchedToplevel = window;
    windowsGone = false;
    if (!managed) {
      XMapRaised(d, window);
      if (!InternAtoms(d, atoms_)) return false;
    }
    DescribeToplevel(d, window, atoms_, place, Cp437ToUtf8(title), icon);
    if (chosen->showing == Showing::Palette)
      palette_ =
          MakePaletteWindow(d, window, *chosen, colormap, place.width / scale * scale, place.height / scale * scale);
    watchedChild = palette_.get();

    // The client area now that a window manager has maximized it: the size the
    // surface keeps from now on.
    const Placed placed = MapAndAwait(d, window, place, managed, windowsGone, atoms_);
    if (windowsGone) Halt(0);  // closed by another client as it opened: as good as closing it
    // Without a window manager no one gives the window the input focus, and keys typed
    // at it would go nowhere.
    if (placed.mapped && !managed) XSetInputFocus(d, window, RevertToNone, CurrentTime);
    windowWidth_ = std::clamp(placed.width, 1, kLargestWindow);
    windowHeight_ = std::clamp(placed.height, 1, kLargestWindow);
    width_ = windowWidth_ / scale;
    height_ = windowHeight_ / scale;
    // On a PseudoColor screen the child holds the magnified surface alone.
    const int pictureWidth = palette_ ? width_ * scale : windowWidth_;
    const int pictureHeight = palette_ ? height_ * scale : windowHeight_;
    if (palette_)
      XResizeWindow(d, palette_.get(), static_cast<unsigned>(std::max(pictureWidth, 1)),
                    static_cast<unsigned>(std::max(pictureHeight, 1)));
    presenter_ =
        Presenter::Make(d, window, palette_ ? palette_.get() : window, *chosen, pictureWidth, pictureHeight, scale);
    return presenter_ != nullptr;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Surface& surface, std::span<const Area> changed) override {
    // A whole present also does every repaint asked for before it: at start-up the
    // window's showing alone asks for several.
    if (IsWhole(surface, changed)) {
      XEvent dropped;
      while (XCheckIfEvent(display_.get(), &dropped, &IsRepaintRequest, reinterpret_cast<XPointer>(this)) == True) {
      }
      std::erase_if(pending_, [](const ScreenEvent& e) { return std::holds_alternative<Repaint>(e); });
    }
    presenter_->Present(surface, changed, windowWidth_, windowHeight_);
  }

  ScreenEvent NextEvent() override {
    Display* display = display_.get();
    if (!keyboard_.Opened()) {
      if (const long wanted = keyboard_.Open(window_.get()); (wanted & ~kWindowEvents) != 0)
        XSelectInput(display, window_.get(), kWindowEvents | wanted);
    }
    while (pending_.empty()) {
      // Xlib may have read events while waiting for a reply: they are in its queue,
      // and the connection will not say so again.
      while (pending_.empty() && XEventsQueued(display, QueuedAfterFlush) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        Translate(event);
      }
      if (!pending_.empty()) break;
      std::uint64_t posted = 0;
      if (AwaitInput(display, -1, wake_) && read(wake_, &posted, sizeof posted) == sizeof posted && posted > 0)
        pending_.emplace_back(Wake{});
    }
    ScreenEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  // Thread-safe and async-signal-safe. The counter is full only after 2^64 - 2 posts
  // not taken; then a wake is due anyway.
  void PostWake() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
  }

 private:
  static Bool IsRepaintRequest(Display*, XEvent* event, XPointer self) {
    const auto* screen = reinterpret_cast<const X11Screen*>(self);
    return event->type == Expose || (event->type == MapNotify && event->xmap.window == screen->window_.get());
  }

  void Translate(XEvent& event) {
    if (keyboard_.Filter(event, pending_)) return;
    const Window window = window_.get();
    switch (event.type) {
      case KeyPress: keyboard_.Translate(event.xkey, pending_); break;
      case Expose:
        if (event.xexpose.count == 0) pending_.emplace_back(Repaint{});
        break;
      case MapNotify:  // a window manager restoring the window may send no expose
        if (event.xmap.window == window) pending_.emplace_back(Repaint{});
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == window) {
          windowWidth_ = event.xconfigure.width;
          windowHeight_ = event.xconfigure.height;
        }
        break;
      case DestroyNotify:  // by another client: as good as closing it
        if (event.xdestroywindow.window == window) {
          // What is freed from now on may be answered with errors about the window.
          windowsGone = true;
          pending_.emplace_back(CloseRequest{});
        }
        break;
      case ClientMessage: Message(event.xclient); break;
      case FocusIn:
      case FocusOut: keyboard_.Focus(event.type == FocusIn); break;
      case MappingNotify:
        if (event.xmapping.request != MappingPointer) XRefreshKeyboardMapping(&event.xmapping);
        break;
      default: break;
    }
  }

  void Message(XClientMessageEvent& message) {
    if (message.message_type != atoms_.wmProtocols || message.format != 32) return;
    const Atom protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == atoms_.wmDeleteWindow) {
      pending_.emplace_back(CloseRequest{});
    } else if (protocol == atoms_.netWmPing) {
      // Answered at once, so that the window manager never takes us for hung.
      const Window root = DefaultRootWindow(display_.get());
      XEvent reply{.xclient = message};
      reply.xclient.window = root;
      XSendEvent(display_.get(), root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
      XFlush(display_.get());
    }
  }

  DisplayPtr display_;  // declared first: closed last
  Atoms atoms_{};
  ColormapResource colormap_;
  WindowResource window_;
  WindowResource palette_;
  std::unique_ptr<Presenter> presenter_;
  Keyboard keyboard_;
  int wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::deque<ScreenEvent> pending_;
  int width_ = 0, height_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
};

}  // namespace
}  // namespace x11

std::unique_ptr<Screen> OpenX11Screen(std::string_view title, const Surface& icon, int scale) {
  x11::InstallConnectionHandlers();
  x11::DisplayPtr display;
  {
    // A server that refuses us has libxcb say so, with a blank line, before our own line.
    const StderrHeld held;
    display.reset(XOpenDisplay(nullptr));
  }
  if (!display) return nullptr;
  auto screen = std::make_unique<x11::X11Screen>(std::move(display));
  if (!screen->Open(title, icon, scale)) return nullptr;
  return screen;
}

}  // namespace platform
