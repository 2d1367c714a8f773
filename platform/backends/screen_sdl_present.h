// How the surface reaches an SDL window: the ways of presenting that a window's
// visual may allow, tried in turn when the screen opens.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <span>

#include "platform/surface.h"

namespace platform {

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // Shows the `changed` areas of `surface` from the window's top-left corner, each of
  // its pixels as a square of the scale's size; a present of the whole surface also
  // paints the rest of the window black. False when it could not be shown
  // (SDL_GetError says why).
  virtual bool Present(const Surface& surface, std::span<const Area> changed) = 0;
  // A window manager has installed the window's own colormap (X11).
  virtual void ToplevelColormapInstalled() {}

  int scale = 1;  // screen pixels across and down for a surface pixel
};

// The first way of presenting that works for `window`, or null when none does: then
// the window is no graphics screen.
std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window);

}  // namespace platform
