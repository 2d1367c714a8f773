// The small interface a window backend implements for the graphics layer: show the
// surface one to one, and wait for the next event. Backends never draw on their own.
#pragma once

#include <memory>
#include <variant>

#include "platform/keys.h"
#include "platform/surface.h"

namespace platform {

struct TextInput {
  char32_t character = 0;  // one Unicode character typed into the window
};
struct Repaint {};  // the window was uncovered, restored or resized: present again
struct CloseRequest {};  // the user closed the window
struct Wake {};  // another thread has posted work (terminal keys) for the waiting one

using ScreenEvent = std::variant<KeyDown, TextInput, Repaint, CloseRequest, Wake>;

class Screen {
 public:
  virtual ~Screen() = default;

  // The drawing area's size, fixed when the screen was opened.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Shows `surface` (Width() x Height() palette indices) in the window.
  virtual void Present(const Surface& surface) = 0;

  // Blocks until the next event; never polls.
  virtual ScreenEvent NextEvent() = 0;

  // Makes a NextEvent that is waiting, or the next one, return Wake. Thread-safe.
  virtual void PostWake() = 0;
};

}  // namespace platform
