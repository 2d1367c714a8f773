// What the program's own code draws in memory, the reference the window tests compare
// the real screen with.
#pragma once

#include <vector>

#include "platform/surface.h"

namespace wintest {

// One frame for each of the four demonstrations on a surface of this size, as it
// waits for its key (see RenderFrames); rendered once per size.
const std::vector<platform::Surface>& ReferenceFrames(int width = 640, int height = 480);

}  // namespace wintest
