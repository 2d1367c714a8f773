/*
 * Polls the X connection and an optional second descriptor, moves what the server sent into Xlib's
 * queue, and calls EndDisplayLost once the connection is gone.
 */
#include "platform/backends/x11/x11_await.h"

#include <poll.h>

#include <cerrno>

#include "platform/backends/posix/display_connection.h"

namespace platform::x11 {

bool AwaitInput(Display* display, int milliseconds, int otherFd) {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {otherFd, POLLIN, 0}};
  const int ready = poll(fds, otherFd >= 0 ? 2 : 1, milliseconds);
  if (ready < 0) {
    if (errno == EINTR) return false;  // a stop and a continue, say
    EndDisplayLost();
  }
  // A hang-up counts as loss only when no event is left queued.
  if (fds[0].revents != 0 && XEventsQueued(display, QueuedAfterReading) == 0 &&
      (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    XSync(display, False);  // finds the connection broken
    EndDisplayLost();
  }
  return otherFd >= 0 && (fds[1].revents & POLLIN) != 0;
}

}  // namespace platform::x11
