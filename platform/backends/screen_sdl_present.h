// How the surface reaches an SDL window: the ways of presenting that a window's
// visual may allow, tried in turn when the screen opens.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "platform/surface.h"

namespace platform {

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // Shows `surface` from the window's top-left corner, black beyond it. False when it
  // could not be shown (SDL_GetError says why).
  virtual bool Present(const Surface& surface) = 0;
  // A window manager has installed the window's own colormap (X11).
  virtual void ToplevelColormapInstalled() {}
};

// The first way of presenting that works for `window`, or null when none does: then
// the window is no graphics screen.
std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window);

}  // namespace platform
