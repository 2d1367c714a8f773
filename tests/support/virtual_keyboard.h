// A keyboard of the test's own on a wlroots compositor (zwp_virtual_keyboard_v1): keys
// typed through it reach the client with the keyboard focus, as a hand's would.
#pragma once

#include <memory>
#include <string>

namespace wintest {

class VirtualKeyboard {
 public:
  // Connects to the compositor at `socket` (a path) and makes the keyboard, with a US
  // layout; throws when the compositor has no such keyboard or no seat.
  explicit VirtualKeyboard(const std::string& socket);
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // A press and release of each X keysym named, separated by blanks, in order; returns
  // once the compositor has read them.
  void Press(const std::string& keysyms);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace wintest
