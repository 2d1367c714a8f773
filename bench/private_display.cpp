// -displayfd lets Xvfb pick a free display and say which once it listens.
#include "bench/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

PrivateDisplay::PrivateDisplay(int width, int height) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error_ = "pipe2 failed";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = fork();
  if (server_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a benchmark that crashes leaves no server behind
    if (ends[1] == 3) fcntl(3, F_SETFD, 0);  // Xvfb's to keep
    else dup2(ends[1], 3);                   // the copy is without close-on-exec
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string number;
  while (server_ > 0 && (number.empty() || number.back() != '\n')) {
    pollfd ready{ends[0], POLLIN, 0};
    char c;
    if (poll(&ready, 1, 10000) <= 0 || read(ends[0], &c, 1) != 1) break;
    number += c;
  }
  close(ends[0]);
  if (number.size() < 2 || number.back() != '\n') {
    error_ = server_ > 0 ? "Xvfb did not start (is it installed?)" : "fork failed";
    return;
  }
  number.pop_back();
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

PrivateDisplay::~PrivateDisplay() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

}  // namespace bench
