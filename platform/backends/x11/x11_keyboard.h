// Keys typed into the window: the key from its keysym, and the text it typed through
// the input method (compose and dead keys as the user's locale has them), or
// XLookupString's Latin-1 where no input method opens.
#pragma once

#include <deque>
#include <vector>

#include "platform/screen.h"
// After the headers above: Xlib's macros would clash with their names.
#include "platform/backends/x11/x11_resources.h"

namespace platform::x11 {

class Keyboard {
 public:
  explicit Keyboard(Display* display) : display_(display) {}
  Keyboard(const Keyboard&) = delete;  // the input method holds its address
  Keyboard& operator=(const Keyboard&) = delete;

  // Opens the input method: at the first wait for an event rather than at start,
  // since loading the locale's compose table delays the first frame. Returns the
  // events the input context wants the window to select beyond its own.
  long Open(Window window);
  bool Opened() const { return opened_; }

  // Whether the input method took `event` (part of a composed character).
  bool Filter(XEvent& event);
  void Focus(bool in);
  void Translate(XKeyEvent& key, std::deque<ScreenEvent>& events);

 private:
  static void InputMethodGone(XIM im, XPointer self, XPointer unused);

  Display* display_;
  bool opened_ = false;
  ImPtr im_;
  IcPtr ic_;
  std::vector<char> text_ = std::vector<char>(64);
};

}  // namespace platform::x11
