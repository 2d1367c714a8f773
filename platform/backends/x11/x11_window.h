// The windows of ours: the top-level and what it tells the window manager before it is
// mapped (x11_window.cpp), and on a PseudoColor screen the palette child inside it
// (x11_palette_window.cpp).
#pragma once

#include <string_view>

#include "platform/backends/x11/x11_desktop.h"
#include "platform/backends/x11/x11_resources.h"
#include "platform/backends/x11/x11_visual.h"
#include "platform/surface.h"

namespace platform::x11 {

// The events the top-level selects: keys, exposes, its structure (maps, sizes, its
// destruction by another client) and the focus (for the input method).
inline constexpr long kWindowEvents = KeyPressMask | ExposureMask | StructureNotifyMask | FocusChangeMask;

// A window of ours at `place` in `parent`, without a background: the server would
// paint it over the whole window at each map and expose, a draw of its own before every
// present.
Window CreateWindow(Display* display, Window parent, Area place, const ChosenVisual& chosen, Colormap colormap,
                    long events);

// Unmapped, at `place` on the root.
WindowResource MakeToplevel(Display* display, int screen, const ChosenVisual& chosen, Colormap colormap, Area place);

// What window `id` tells the window manager and other clients: its title (Latin-1
// WM_NAME, UTF-8 _NET_WM_NAME as `utf8Title` reads), class, protocols, size hints
// (`place`), the maximized state and its icon.
void DescribeToplevel(Display* display, Window id, const Atoms& atoms, Area place, std::string_view utf8Title,
                      const Surface& icon);

// The picture's own window: a child at the top-left of `parent`, on the colormap that
// holds the palette, listed first in the parent's WM_COLORMAP_WINDOWS. It takes only
// exposes, so keys pressed over it go on to the top-level. Mapped at once: the
// top-level shows it when it is mapped itself.
WindowResource MakePaletteWindow(Display* display, Window parent, const ChosenVisual& chosen, Colormap colormap,
                                 int width, int height);

}  // namespace platform::x11
