// A new pseudo-terminal, both ends held by the test: the slave for a child to run on
// (see ProcessOptions::terminal), the master to type into and read from.
#pragma once

#include <termios.h>

#include <string>

namespace wintest {

// The same terminal mode: flags, control characters and speeds.
bool SameMode(const termios& a, const termios& b);

class PseudoTerminal {
 public:
  // Both ends close on exec; throws when there is none to be had.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Master() const { return master_; }
  int Slave() const { return slave_; }
  // The mode it was made with, and the mode now.
  const termios& Original() const { return original_; }
  termios Mode() const;
  // Writes `bytes` as typed keys; false when not all went.
  bool Type(const std::string& bytes);

 private:
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

}  // namespace wintest
