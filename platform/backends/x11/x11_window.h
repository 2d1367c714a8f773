// The top-level window and what it tells the window manager before it is mapped:
// its title (Latin-1 WM_NAME, UTF-8 _NET_WM_NAME), class, protocols, size hints and
// the maximized state, and its icon.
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

// Unmapped, at `place` on the root; `utf8Title` as the window manager shows it.
WindowResource MakeToplevel(Display* display, int screen, const Atoms& atoms, const ChosenVisual& chosen,
                            Colormap colormap, Area place, std::string_view utf8Title, const Surface& icon);

}  // namespace platform::x11
