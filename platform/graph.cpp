// One surface, one drawing state. The viewport's clip rectangle is worked out in
// SetViewPort, and PutPixel's inline path from it, so that a pixel costs two
// compares and a store.
#include "platform/graph.h"

#include <algorithm>
#include <string>

#include "platform/drawing_state.h"

namespace platform {

Surface detail::surface;
Tiles detail::tiles;
detail::DrawingState detail::state;
StoreObserver detail::observer;
bool detail::surfaceChanged = false;
detail::PixelPath detail::pixelPath;

namespace {

using detail::Rect;
using detail::ReportStore;
using detail::state;
using detail::surface;
using detail::tiles;

std::int16_t lastResult = grOk;
std::string driverPath;  // recorded, as InitGraph's callers expect; nothing reads it

// Whether the clip rectangle's tiles are all marked as holding anything, as they must
// be while PutPixel's inline path (which marks nothing) is open.
bool clipMarked = false;

Rect SurfaceRect() { return {0, 0, surface.width - 1, surface.height - 1}; }

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

void MarkChanged() {
  if (detail::surfaceChanged) return;
  detail::surfaceChanged = true;
  detail::UpdatePixelPath();
}

void ApplyViewPort(const Rect& viewport, bool clip) {
  state.viewport = viewport;
  state.clip = clip;
  state.textRect = Intersect(viewport, SurfaceRect());
  state.clipRect = clip ? state.textRect : SurfaceRect();
  clipMarked = false;
  detail::UpdatePixelPath();
}

void ResetDrawingState() {
  state = detail::DrawingState{};
  ApplyViewPort(SurfaceRect(), ClipOn);
}

// A one-pixel line from (x1, y1) to (x2, y2), absolute, `down` or across, cut to the
// clip rectangle.
void Line(int x1, int y1, int x2, int y2, bool down) {
  const Rect r = Intersect({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, state.clipRect);
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  tiles.Run(surface, r.x1, r.y1, r.x2, r.y2, state.color);
  MarkChanged();
  ReportStore(&surface.At(r.x1, r.y1) - surface.pixels.data(), down ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1,
              down ? surface.width : 1, state.color);
}

}  // namespace

// The inline path stays shut while a store has more to do than land: the first store
// after a present marks the surface changed, the first in a new clip rectangle or
// after a fill marks that rectangle's tiles (so marking costs nothing per pixel), and
// an observer hears of every store.
void detail::UpdatePixelPath() {
  const Rect& c = state.clipRect;
  const bool open = surfaceChanged && clipMarked && !observer && c.x1 <= c.x2 && c.y1 <= c.y2;
  PixelPath& path = pixelPath;
  path.clipOrigin = open ? &surface.At(c.x1, c.y1) : nullptr;
  path.stride = surface.width;
  path.dx = state.viewport.x1 - c.x1;
  path.dy = state.viewport.y1 - c.y1;
  path.width = open ? static_cast<std::uint32_t>(c.x2 - c.x1 + 1) : 0;
  path.height = open ? static_cast<std::uint32_t>(c.y2 - c.y1 + 1) : 0;
}

void detail::SetGraphResult(std::int16_t result) { lastResult = result; }

void detail::MarkStoring(int x1, int y1, int x2, int y2) {
  tiles.Forget(surface, x1, y1, x2, y2);
  MarkChanged();
}

void detail::ReportStore(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
  if (observer) observer(offset, count, step, color);
}

void InitGraph(std::int16_t& graphDriver, std::int16_t& graphMode, std::string_view pathToDriver) {
  driverPath = pathToDriver;
  if (graphDriver != Detect) {
    lastResult = grInvalidDriver;
    return;
  }
  if (!detail::OpenScreen()) {
    lastResult = grNotDetected;
    return;
  }
  graphMode = 0;
  ResetDrawingState();
  ClearDevice();
  lastResult = grOk;
}

Int16 GraphResult() {
  const std::int16_t result = lastResult;
  lastResult = grOk;
  return result;
}

void CloseGraph() {
  detail::CloseScreen();
  ResetDrawingState();
}

Int16 GetMaxX() { return surface.width - 1; }
Int16 GetMaxY() { return surface.height - 1; }

void SetBkColor(Word color) { state.bkColor = static_cast<std::uint8_t>(color.raw()); }
void SetColor(Word color) { state.color = static_cast<std::uint8_t>(color.raw()); }

void ClearDevice() {
  tiles.Fill(surface, state.bkColor);
  ReportStore(0, surface.pixels.size(), 1, state.bkColor);
  clipMarked = false;
  detail::surfaceChanged = true;
  detail::UpdatePixelPath();
}

void SetViewPort(Int16 x1, Int16 y1, Int16 x2, Int16 y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= surface.width || y2 >= surface.height) {
    lastResult = grError;
    return;
  }
  ApplyViewPort({x1, y1, x2, y2}, clip);
}

// What PutPixel does when its inline path is shut or the pixel is outside it.
void detail::PutPixelSlow(Int16 x, Int16 y, Word color) {
  const int ax = state.viewport.x1 + x;
  const int ay = state.viewport.y1 + y;
  const Rect& c = state.clipRect;
  if (ax < c.x1 || ax > c.x2 || ay < c.y1 || ay > c.y2) return;
  if (!clipMarked) {  // from now on the inline path may store anywhere in it
    tiles.Forget(surface, c.x1, c.y1, c.x2, c.y2);
    clipMarked = true;
    UpdatePixelPath();
  }
  MarkStoring(ax, ay, ax, ay);
  std::uint8_t& pixel = surface.At(ax, ay);
  pixel = PixelColor(color.raw());
  ReportStore(&pixel - surface.pixels.data(), 1, 1, pixel);
}

std::optional<PixelBlock> DirectPixels(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const Rect& c = state.clipRect;
  const std::int64_t ax1 = std::int64_t{state.viewport.x1} + x1;
  const std::int64_t ay1 = std::int64_t{state.viewport.y1} + y1;
  const std::int64_t ax2 = std::int64_t{state.viewport.x1} + x2;
  const std::int64_t ay2 = std::int64_t{state.viewport.y1} + y2;
  if (detail::observer || ax1 > ax2 || ay1 > ay2 || ax1 < c.x1 || ay1 < c.y1 || ax2 > c.x2 || ay2 > c.y2)
    return std::nullopt;
  detail::MarkStoring(static_cast<int>(ax1), static_cast<int>(ay1), static_cast<int>(ax2), static_cast<int>(ay2));
  return PixelBlock{&surface.At(static_cast<int>(ax1), static_cast<int>(ay1)), surface.width, x1, y1};
}

void Rectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  const int ox = state.viewport.x1;
  const int oy = state.viewport.y1;
  Line(ox + x1, oy + y1, ox + x2, oy + y1, false);
  Line(ox + x1, oy + y2, ox + x2, oy + y2, false);
  Line(ox + x1, oy + y1, ox + x1, oy + y2, true);
  Line(ox + x2, oy + y1, ox + x2, oy + y2, true);
}

}  // namespace platform
