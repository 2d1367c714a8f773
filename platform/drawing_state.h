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

extern StoreObserver observer;
extern bool surfaceChanged;  // since the last present
// While the whole surface holds one colour from a fill, that colour; else -1. Clearing
// it again (Inic does, right after InitGraph) then costs nothing.
extern int filledWith;
void MarkChanged();

// After storing `count` pixels of `color` from `offset` (y * width + x) on, `step`
// apart: marks the surface changed and tells the observer, if one is set. Inline, as
// text calls it for every pixel.
inline void Stored(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
  if (observer) [[unlikely]]
    observer(offset, count, step, color);
  if (!surfaceChanged || filledWith >= 0) [[unlikely]]
    MarkChanged();
}

}  // namespace platform::detail
