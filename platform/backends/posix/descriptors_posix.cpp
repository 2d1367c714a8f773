#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptors.h"

namespace platform {

void KeepStandardDescriptorsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since the lower ones are open by now. Output
    // opened for reading only: a write fails as it would have (EBADF), and is reported.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDWR : O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);  // only if something else raced us
  }
}

}  // namespace platform
