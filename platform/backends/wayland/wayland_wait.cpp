// libwayland's reading protocol around our own poll(): prepare, flush, poll, then read
// or cancel, so that no event is missed and none is read by halves.
#include "platform/backends/wayland/wayland_wait.h"

#include <cerrno>
#include <vector>

#include "platform/backends/wayland/wayland_connection.h"

namespace platform::wayland {
namespace {

// True when everything queued went; false when the socket is full for now.
bool Flush(wl_display* display) {
  for (;;) {
    if (wl_display_flush(display) >= 0) return true;
    if (errno == EAGAIN) return false;
    if (errno != EINTR) LostTheDisplay(display);
  }
}

}  // namespace

void FlushSome(wl_display* display) { Flush(display); }

bool WaitOnce(wl_display* display, std::span<pollfd> extra, int timeoutMs) {
  // Events already queued are dispatched first, and the caller looks again.
  for (;;) {
    if (wl_display_prepare_read(display) == 0) break;
    if (Checked(wl_display_dispatch_pending(display), display) > 0) return true;
  }
  // What the socket cannot take yet goes once it is writable (POLLOUT below).
  const bool sent = Flush(display);
  std::vector<pollfd> fds;
  fds.reserve(extra.size() + 1);
  fds.push_back({wl_display_get_fd(display), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0});
  for (pollfd& fd : extra) {
    fd.revents = 0;
    fds.push_back(fd);
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno != EINTR) LostTheDisplay(display);
  if (ready <= 0) {
    wl_display_cancel_read(display);
    return ready < 0;  // a signal: the caller looks again; else the time is up
  }
  for (std::size_t i = 0; i < extra.size(); ++i) extra[i].revents = fds[i + 1].revents;
  // Hang-up and error are read too: the read is what tells the connection has gone.
  if (fds[0].revents & ~POLLOUT) {
    Checked(wl_display_read_events(display), display);
  } else {
    wl_display_cancel_read(display);
  }
  Checked(wl_display_dispatch_pending(display), display);
  return true;
}

}  // namespace platform::wayland
