// The window and its events: opening it maximized on the screen DISPLAY names, the
// wait for its events beside the wake of other threads, and the ways it ends (closed,
// destroyed by another client, the display lost). The presenter draws into it.
#include "platform/backends/x11/x11_screen.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "platform/backends/posix/display_connection.h"
#include "platform/cp437.h"
// After the headers above: Xlib's macros (None, Status, Bool) would clash with their names.
#include "platform/backends/x11/x11_atoms.h"
#include "platform/backends/x11/x11_colormap.h"
#include "platform/backends/x11/x11_desktop_scale.h"
#include "platform/backends/x11/x11_display_lost.h"
#include "platform/backends/x11/x11_keyboard.h"
#include "platform/backends/x11/x11_palette_window.h"
#include "platform/backends/x11/x11_present.h"
#include "platform/backends/x11/x11_resources.h"
#include "platform/backends/x11/x11_visual.h"
#include "platform/backends/x11/x11_wake.h"
#include "platform/backends/x11/x11_window.h"
#include "platform/backends/x11/x11_window_manager.h"

namespace platform {
namespace x11 {
namespace {

// At most this on a side, as the window has always been: X would allow 32767, but
// past this the picture alone would take more than a gibibyte.
constexpr int kLargestWindow = 16384;

// Reads what the server has sent into Xlib's queue, waiting at most `milliseconds`
// (-1: without end) for the connection or `otherFd` to have something. A lost
// connection ends the program here (the I/O error handler). Whether `otherFd` is readable.
bool AwaitInput(Display* display, int milliseconds, int otherFd = -1) {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {otherFd, POLLIN, 0}};
  const int ready = poll(fds, otherFd >= 0 ? 2 : 1, milliseconds);
  if (ready < 0) {
    if (errno == EINTR) return false;  // a stop and a continue, say
    EndDisplayLost();
  }
  if (fds[0].revents != 0 && XEventsQueued(display, QueuedAfterReading) == 0 &&
      (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    XSync(display, False);  // finds the connection broken
    EndDisplayLost();
  }
  return otherFd >= 0 && (fds[1].revents & POLLIN) != 0;
}

// A window manager that is still starting may drop the request to map: so the window
// is asked for again while it does not show, and given up on after a while (it shows
// whenever it is mapped). Other events stay queued.
bool MapAndAwait(Display* display, Window window) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kAskAgain = std::chrono::milliseconds(500);
  constexpr int kAsks = 10;
  for (int ask = 0; ask < kAsks; ++ask) {
    XMapRaised(display, window);
    for (const auto until = Clock::now() + kAskAgain;;) {
      XEvent mapped;
      if (XCheckTypedWindowEvent(display, window, MapNotify, &mapped) == True) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      AwaitInput(display, static_cast<int>(left));
    }
  }
  return false;
}

class X11Screen final : public Screen {
 public:
  X11Screen(DisplayPtr display, const Atoms& atoms, WindowColormap colormap, WindowResource window,
            std::optional<PaletteWindow> palette, std::unique_ptr<Presenter> presenter, int surfaceWidth,
            int surfaceHeight, int windowWidth, int windowHeight)
      : display_(std::move(display)),
        atoms_(atoms),
        colormap_(std::move(colormap)),
        window_(std::move(window)),
        palette_(std::move(palette)),
        presenter_(std::move(presenter)),
        keyboard_(display_.get(), window_.get()),
        width_(surfaceWidth),
        height_(surfaceHeight),
        windowWidth_(windowWidth),
        windowHeight_(windowHeight) {}

  ~X11Screen() override {
    // What is freed now may be answered with errors about the window a client destroyed.
    if (destroyed_) MarkWindowsGone();
  }

  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool Valid() const { return wake_.Valid(); }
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
      if (const long wanted = keyboard_.Open(); (wanted & ~kWindowEvents) != 0)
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
      if (AwaitInput(display, -1, wake_.Fd()) && wake_.Take()) pending_.push_back(Wake{});
    }
    ScreenEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  void PostWake() override { wake_.Post(); }

 private:
  static Bool IsRepaintRequest(Display*, XEvent* event, XPointer self) {
    const auto* screen = reinterpret_cast<const X11Screen*>(self);
    return event->type == Expose || (event->type == MapNotify && event->xmap.window == screen->window_.get());
  }

  void Translate(XEvent& event) {
    if (keyboard_.Filter(event)) return;
    const Window window = window_.get();
    switch (event.type) {
      case KeyPress: keyboard_.Translate(event.xkey, pending_); break;
      case Expose:
        if (event.xexpose.count == 0) pending_.push_back(Repaint{});
        break;
      case MapNotify:  // a window manager restoring the window may send no expose
        if (event.xmap.window == window) pending_.push_back(Repaint{});
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == window) {
          windowWidth_ = event.xconfigure.width;
          windowHeight_ = event.xconfigure.height;
        }
        break;
      case DestroyNotify:  // by another client: as good as closing it
        if (event.xdestroywindow.window == window) {
          destroyed_ = true;
          MarkWindowsGone();
          pending_.push_back(CloseRequest{});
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
      pending_.push_back(CloseRequest{});
    } else if (protocol == atoms_.netWmPing) {
      // Answered at once, so that the window manager never takes us for hung.
      const Window root = DefaultRootWindow(display_.get());
      message.window = root;
      XEvent reply{};
      reply.xclient = message;
      XSendEvent(display_.get(), root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
      XFlush(display_.get());
    }
  }

  DisplayPtr display_;  // declared first: closed last
  Atoms atoms_;
  WindowColormap colormap_;
  WindowResource window_;
  std::optional<PaletteWindow> palette_;
  std::unique_ptr<Presenter> presenter_;
  Keyboard keyboard_;
  WakeFd wake_;
  std::deque<ScreenEvent> pending_;
  int width_, height_;
  int windowWidth_, windowHeight_;
  bool destroyed_ = false;
};

}  // namespace
}  // namespace x11

std::unique_ptr<Screen> OpenX11Screen(std::string_view title, const Surface& icon, int scale) {
  using namespace x11;
  // Before the connection opens, so that the server going away at any moment reads the same.
  InstallConnectionHandlers();
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return nullptr;
  Display* d = display.get();
  const int screen = DefaultScreen(d);  // the one DISPLAY names
  Atoms atoms{};
  if (!InternAtoms(d, screen, atoms)) return nullptr;
  const std::optional<ChosenVisual> chosen = ChooseVisual(d, screen);
  if (!chosen) return nullptr;
  const bool managed = WindowManagerRuns(d, screen, atoms);
  Area place = managed ? WorkArea(d, screen, atoms) : Area{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
  place.width = std::min(place.width, kLargestWindow);
  place.height = std::min(place.height, kLargestWindow);
  if (scale == 0) scale = DesktopScale(d);

  WindowColormap colormap = MakeColormap(d, screen, *chosen);
  // A window manager installs a window's colormaps while it has the focus; without
  // one, nothing else would.
  if (!managed && colormap.owned) XInstallColormap(d, colormap.id);
  WindowResource window = MakeToplevel(d, screen, atoms, *chosen, colormap.id, place, Cp437ToUtf8(title), icon);
  std::optional<PaletteWindow> palette;
  if (chosen->showing == Showing::Palette)
    palette.emplace(d, window.get(), chosen->visual, chosen->depth, colormap.id, place.width / scale * scale,
                    place.height / scale * scale);
  WatchWindows(window.get(), palette ? palette->Id() : 0);

  // Without a window manager no one gives the window the input focus, and keys typed
  // at it would go nowhere.
  if (MapAndAwait(d, window.get()) && !managed) XSetInputFocus(d, window.get(), RevertToNone, CurrentTime);
  // The client area now that a window manager has maximized it.
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(d, window.get(), &root, &x, &y, &width, &height, &border, &depth) == 0) return nullptr;
  const int windowWidth = static_cast<int>(width), windowHeight = static_cast<int>(height);
  const int surfaceWidth = windowWidth / scale, surfaceHeight = windowHeight / scale;
  // On a PseudoColor screen the child holds the magnified surface alone.
  const int pictureWidth = palette ? surfaceWidth * scale : windowWidth;
  const int pictureHeight = palette ? surfaceHeight * scale : windowHeight;
  if (palette) palette->Resize(pictureWidth, pictureHeight);
  std::unique_ptr<Presenter> presenter = Presenter::Make(d, window.get(), palette ? palette->Id() : window.get(),
                                                         *chosen, pictureWidth, pictureHeight, scale);
  if (!presenter) return nullptr;
  auto opened =
      std::make_unique<X11Screen>(std::move(display), atoms, std::move(colormap), std::move(window), std::move(palette),
                                  std::move(presenter), surfaceWidth, surfaceHeight, windowWidth, windowHeight);
  if (!opened->Valid()) return nullptr;
  return opened;
}

}  // namespace platform
