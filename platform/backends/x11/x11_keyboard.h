// Keys typed into the window: the key from its keysym, and the text it typed through
// the input method (compose and dead keys as the user's locale has them). Where the
// input method XMODIFIERS names does not run, the locale's own is used; where none
// opens, keysyms are read as text and composed by the locale's Compose file.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/x11/x11_compose.h"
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

  // Whether the input method took `event` (part of a composed character). Keys of a
  // sequence it dropped are added to `events`, as typed alone.
  bool Filter(XEvent& event, std::deque<ScreenEvent>& events);
  void Focus(bool in);
  void Translate(XKeyEvent& key, std::deque<ScreenEvent>& events);

 private:
  static void InputMethodGone(XIM im, XPointer self, XPointer unused);
  KeyDown Down(XKeyEvent& key, std::u32string& text);
  // The press of `key` as without an input method, after the text `held` of the
  // sequence it ended, which a named key abandons.
  void Alone(XKeyEvent& key, std::u32string_view held, std::deque<ScreenEvent>& events);

  Display* display_;
  bool opened_ = false;
  ImPtr im_;
  IcPtr ic_;
  bool localMethod_ = false;  // the locale's own: it drops failed sequences
  std::optional<Composer> composer_;
  std::vector<char> text_ = std::vector<char>(64);
};

}  // namespace platform::x11
