// Presenting through Xlib on visuals SDL has no window surface for (the 3-3-2 one SDL
// takes on an 8-bit screen, 30-bit ones): we convert to the server's pixel format ourselves,
// or on a PseudoColor screen show the palette exactly in a child window of our own.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "platform/backends/screen_sdl_present.h"

namespace platform {

// Null when `window` is not on SDL's x11 driver, its visual cannot be served, or the
// picture cannot be made (SDL_GetError says "Out of memory" then).
std::unique_ptr<SdlPresenter> MakeX11ImagePresenter(SDL_Window* window);

// Whether `id` is a window the presenter made inside SDL's: it goes when another client
// destroys SDL's window, so the X error handler treats errors about it alike.
bool IsX11PresenterWindow(unsigned long id);

}  // namespace platform
