#include "support/terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace wintest {

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

PseudoTerminal::PseudoTerminal() {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
  // A child gets the slave as its standard descriptors only; a stray copy of either
  // end would keep the terminal from hanging up.
  for (const int fd : {master_, slave_}) fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (tcgetattr(slave_, &original_) != 0) {
    close(master_);
    close(slave_);
    throw std::runtime_error("tcgetattr failed");
  }
}

PseudoTerminal::~PseudoTerminal() {
  close(master_);
  close(slave_);
}

termios PseudoTerminal::Mode() const {
  termios mode{};
  if (tcgetattr(slave_, &mode) != 0) throw std::runtime_error("tcgetattr failed");
  return mode;
}

bool PseudoTerminal::Type(const std::string& bytes) {
  return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace wintest
