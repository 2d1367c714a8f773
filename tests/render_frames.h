// The four frames the program shows on a surface of one size, drawn in memory through
// the headless screen by the real run. Rendered in a child process, since a run uses
// up the process's one random source.
#pragma once

#include <vector>

#include "platform/surface.h"

namespace wintest {

// One frame for each demonstration, as it waits for its key; throws if the run fails.
std::vector<platform::Surface> RenderFrames(int width, int height);

}  // namespace wintest
