#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptors.h"

namespace platform {

void KeepStandardDescriptorsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since the lower ones are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);  // only if something else raced us
  }
}

}  // namespace platform
