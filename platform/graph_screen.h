// How the graph layer's surface meets a screen: which one InitGraph opens, when the
// surface is shown on it, and who may watch every store into the surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/screen.h"
#include "platform/surface.h"

namespace platform {

// How InitGraph opens its screen: the program's entry point hands it the desktop
// window, tests a headless screen. With none set there is no graphics screen.
using ScreenOpener = std::function<std::unique_ptr<Screen>()>;
void SetScreenOpener(ScreenOpener opener);

const Surface& GraphSurface();
// The open screen, or null. Only the drawing thread may use it.
Screen* GraphScreen();
// Shows the surface if it changed since it was last shown (force: show it anyway).
void PresentSurface(bool force = false);
// Tells the open screen, if any, what the surface shows, in words.
void DescribeSurface(std::string_view text);
// Wakes a screen waiting for events; callable from any thread, also with no screen.
void WakeGraphScreen();

// While set, called with every store into the surface, in order: `count` pixels of
// `color` from `offset` (y * width + x) on, `step` apart. For benchmarks and tools
// that record where drawing lands; drawing is slower meanwhile.
using StoreObserver = std::function<void(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color)>;
void ObserveStores(StoreObserver observer);

}  // namespace platform
