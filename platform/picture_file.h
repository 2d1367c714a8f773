// A surface as an 8-bit indexed PNG file.
#pragma once

#include <optional>
#include <string>

#include "platform/palette.h"
#include "platform/surface.h"

namespace platform {

// Writes `surface` with all 256 entries of `palette`, each pixel as `scale` x `scale`
// pixels of the file, into `fd`, then syncs and closes it: why it failed, or nothing.
std::optional<std::string> WritePicture(int fd, const Surface& surface, const Palette& palette, int scale);

}  // namespace platform
