// The small interface a window backend implements for the graphics layer: show the
// surface, each of its pixels as a square of the display scale's size, and wait for
// the next event. Backends never draw on their own.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "platform/keys.h"
#include "platform/surface.h"

namespace platform {

struct TextInput {
  char32_t character = 0;  // one Unicode character typed into the window
};
struct Repaint {};       // the window was uncovered, restored or resized: present again
struct CloseRequest {};  // the user closed the window
struct Wake {};          // another thread has posted work (terminal keys) for the waiting one

using ScreenEvent = std::variant<KeyDown, TextInput, Repaint, CloseRequest, Wake>;

class Screen {
 public:
  virtual ~Screen() = default;

  // The surface's size: the drawing area divided by the display scale, fixed when
  // the screen was opened.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Shows `surface` (Width() x Height() palette indices) in the window, black beyond
  // it. Only the `changed` areas differ from what the window last showed; the first
  // present, and the first after a Repaint, lists the whole surface.
  virtual void Present(const Surface& surface, std::span<const Area> changed) = 0;

  // Blocks until the next event; never polls.
  virtual ScreenEvent NextEvent() = 0;

  // Makes a NextEvent that is waiting, or the next one, return Wake. Thread-safe.
  virtual void PostWake() = 0;

  // What the surface shows, in words, for a screen reader; a window has no place for it.
  virtual void Describe(std::string_view /*text*/) {}
};

}  // namespace platform
