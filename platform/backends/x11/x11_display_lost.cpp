// The process-wide handlers of a connection's failures. They are Xlib's and the
// kernel's callbacks, so what they read is set before the connection is used.
#include "platform/backends/x11/x11_display_lost.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/halt.h"

#include <X11/extensions/Xext.h>

namespace platform::x11 {
namespace {

std::atomic<unsigned long> watchedToplevel{0};
std::atomic<unsigned long> watchedChild{0};
std::atomic<bool> windowsGone{false};
bool trapping = false;
bool trapped = false;
XErrorHandler previousErrorHandler = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  if (trapping) {
    trapped = true;
    return 0;
  }
  if (windowsGone.load()) {
    // The puts and frees still in flight when another client destroyed the window.
    const unsigned long id = error->resourceid;
    if (id != 0 && (id == watchedToplevel.load() || id == watchedChild.load())) return 0;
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

int OnDisplayLost(Display*) { LostTheDisplay(); }

// libXext writes a line for each extension a server lacks; we ask for MIT-SHM and do
// without it.
int OnMissingExtension(Display*, const char*, const char*) { return 0; }

// A write to a server that has just gone raises SIGPIPE, which would end the program
// before the write's error reaches OnDisplayLost. Such a signal comes from the kernel
// on our own behalf and is let pass; one sent by anyone else does what it did before.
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

std::atomic<bool> displayLost{false};

}  // namespace

[[noreturn]] void LostTheDisplay() {
  // Only the thread that reads the connection gets here; a second way in waits.
  if (displayLost.exchange(true))
    for (;;) pause();
  static constexpr char kLine[] = "nagyito: lost the connection to the display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  HaltDisplayLost(1);
}

void InstallConnectionHandlers() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnPipe;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, &previousPipeAction);
    previousErrorHandler = XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnDisplayLost);
    XSetExtensionErrorHandler(OnMissingExtension);
    return true;
  }();
  (void)installed;
}

void WatchWindows(Window toplevel, Window child) {
  watchedToplevel = toplevel;
  watchedChild = child;
  windowsGone = false;
}

void MarkWindowsGone() { windowsGone = true; }

void BeginErrorTrap() {
  trapping = true;
  trapped = false;
}

bool EndErrorTrap(Display* display) {
  XSync(display, False);
  trapping = false;
  return trapped;
}

}  // namespace platform::x11
