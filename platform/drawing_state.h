// What the graph layer's files share: the surface, the drawing state, and the one
// place every store outside PutPixel's inline path reports to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graph.h"
#include "platform/surface.h"

namespace platform::detail {

struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; x2 < x1 is empty
};

struct DrawingState {
  Rect viewport;
  bool clip = true;
  Rect clipRect;  // where pixels land: the viewport or the whole surface, within the surface
  Rect textRect;  // text is cut at the viewport even with clipping off
  std::uint8_t color = 15;
  std::uint8_t bkColor = 0;
  int horizJustify = LeftText;
  int vertJustify = TopText;
};

extern Surface surface;
extern DrawingState state;

// What GraphResult will report.
void SetGraphResult(std::int16_t result);

// Every store outside PutPixel's inline path reports to both. Touched marks pixels
// x1..x2, y1..y2 (absolute, inclusive, within the surface) changed: once for a run,
// or up front for drawing that stores many scattered pixels (text). Heard tells the
// observer, if one is set, of `count` pixels of `color` from `offset` (y * width + x)
// on, `step` apart.
void Touched(int x1, int y1, int x2, int y2);
void Heard(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color);

}  // namespace platform::detail
