// What the graph layer's files share: the surface, its tiles, the drawing state, and
// the one place every store outside PutPixel's inline path reports to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/surface.h"
#include "platform/tiles.h"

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
extern Tiles tiles;  // what each tile of the surface holds, and held when last shown
extern DrawingState state;
extern StoreObserver observer;
extern bool surfaceChanged;  // since the last present

// Opens or shuts PutPixel's inline path after any of the above changed.
void UpdatePixelPath();

// What GraphResult will report.
void SetGraphResult(std::int16_t result);

// Opens the screen unless it is open, sized as the surface, which then holds 0
// throughout. False when there is none to open.
bool OpenScreen();
// Closes it, and leaves no surface.
void CloseScreen();

// Every store outside PutPixel's inline path reports to both. MarkStoring records
// that pixels x1..x2, y1..y2 (absolute, inclusive, within the surface) are about to
// be stored into: once for a run, or up front for drawing that stores many scattered
// pixels (text). ReportStore tells the observer, if one is set, of `count` pixels of
// `color` from `offset` (y * width + x) on, `step` apart.
void MarkStoring(int x1, int y1, int x2, int y2);
void ReportStore(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color);

}  // namespace platform::detail
