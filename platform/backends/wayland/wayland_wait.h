// The one wait of the Wayland client: the compositor's socket and our own descriptors
// (the key repeat timer, the wake) in one poll(), with what was queued sent first,
// around libwayland's reading protocol (prepare, flush, poll, then read or cancel), so
// that no event is missed and none is read by halves.
#pragma once

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/backends/posix/display_connection.h"
#include "platform/backends/wayland/wayland_objects.h"

namespace platform::wayland {

// One line (what the compositor objected to, for a protocol error) and status 1.
[[noreturn]] inline void LostTheDisplay(wl_display* display) {
  if (wl_display_get_error(display) == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    char line[256];
    std::snprintf(line, sizeof line, "nagyito: the display refused a request (%s error %u)\n",
                  interface != nullptr ? interface->name : "unknown", code);
    EndDisplayLost(line);
  }
  EndDisplayLost();
}

// `result` is what a libwayland call returned: a negative one means the connection is gone.
inline int Checked(int result, wl_display* display) {
  if (result < 0) LostTheDisplay(display);
  return result;
}

// Sends what is queued without waiting: true when all of it went; the rest goes with
// the next WaitOnce.
inline bool Flush(wl_display* display) {
  for (;;) {
    if (wl_display_flush(display) >= 0) return true;
    if (errno == EAGAIN) return false;
    if (errno != EINTR) LostTheDisplay(display);
  }
}

// Sends what is queued, then dispatches the compositor's events once some have come,
// or returns when one of `extra` is ready (see its revents) or `timeoutMs` has passed
// (-1: no limit). Returns false only on the timeout. A lost connection is one line on
// standard error and status 1.
inline bool WaitOnce(wl_display* display, std::span<pollfd> extra, int timeoutMs) {
  for (pollfd& fd : extra) fd.revents = 0;
  // Events already queued are dispatched first, and the caller looks again.
  while (wl_display_prepare_read(display) != 0)
    if (Checked(wl_display_dispatch_pending(display), display) > 0) return true;
  // What the socket cannot take yet goes once it is writable (POLLOUT below).
  const bool sent = Flush(display);
  std::vector<pollfd> fds = {{wl_display_get_fd(display), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0}};
  fds.insert(fds.end(), extra.begin(), extra.end());
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno != EINTR) LostTheDisplay(display);
  if (ready <= 0) {
    wl_display_cancel_read(display);
    return ready < 0;  // a signal: the caller looks again; else the time is up
  }
  for (std::size_t i = 0; i < extra.size(); ++i) extra[i].revents = fds[i + 1].revents;
  // Hang-up and error are read too: the read is what tells the connection has gone.
  if (fds[0].revents & ~POLLOUT)
    Checked(wl_display_read_events(display), display);
  else
    wl_display_cancel_read(display);
  Checked(wl_display_dispatch_pending(display), display);
  return true;
}

// Dispatches the compositor's events until `done()` holds, for at most `timeoutMs`;
// whether it holds.
template <typename Done>
bool DispatchUntil(wl_display* display, int timeoutMs, Done done) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    WaitOnce(display, {}, static_cast<int>(std::min<long long>(left, 1 << 30)));
  }
  return true;
}

}  // namespace platform::wayland
