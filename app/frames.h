// The program's frames drawn in memory through the headless screen, for the tests,
// the benchmarks and the tools; the program itself never links this.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/surface.h"

// The graph layer's next InitGraph opens a headless screen of this size.
void OpenHeadless(int width, int height);

// The four frames the program shows on a surface of this size, each as it waits for
// its key: the real run with four keys scripted, in a child process, since a run uses
// up the process's one random source. Throws if the run fails. With `tells`, also each
// frame's telling pixel: the offset of the last pixel drawn that differs in colour from
// the frame before (the first: from black), or kNoPixel; stores are observed for it,
// so the panels draw pixel by pixel.
constexpr std::size_t kNoPixel = static_cast<std::size_t>(-1);
std::vector<platform::Surface> RenderFrames(int width, int height, std::vector<std::size_t>* tells = nullptr);
