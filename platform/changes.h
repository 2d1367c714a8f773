// What differs between two pictures of one size, as few rectangles: a window then
// uploads only what the drawing changed since it last showed the surface.
#pragma once

#include <vector>

#include "platform/surface.h"

namespace platform {

// The rows where `now` differs from `before`, joined into bands of consecutive rows,
// each as wide as its differences reach. Empty when they are the same.
std::vector<Area> ChangedAreas(const Surface& before, const Surface& now);

// Copies the `areas` of `from` into `to` (of the same size).
void CopyAreas(const Surface& from, const std::vector<Area>& areas, Surface& to);

}  // namespace platform
