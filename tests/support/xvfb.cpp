// -displayfd makes Xvfb choose a free display and write its number once it listens,
// which is both the readiness signal and the way out of display-number races.
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace wintest {

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& extraArgs) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  // -noreset: the server otherwise resets whenever its last client leaves (a short
  // xdotool run or screen read), dropping any connection being made at that moment.
  ProcessOptions options{
      {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, fds[1]};
  options.argv.insert(options.argv.end(), extraArgs.begin(), extraArgs.end());
  options.endWithParent = true;  // a crashed test or benchmark leaves no server behind
  try {
    server_ = std::make_unique<Process>(options);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  close(fds[1]);

  std::string number;
  const auto deadline = Clock::now() + kPatience;
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd pfd{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;  // Xvfb ended without naming a display
    number += c;
  }
  close(fds[0]);
  if (number.size() < 2 || number.back() != '\n')
    throw std::runtime_error("Xvfb did not come up: " + server_->Report());
  number.pop_back();
  display_ = ":" + number;
}

}  // namespace wintest
