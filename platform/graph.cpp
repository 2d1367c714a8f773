// One surface, one drawing state, one optional screen. The viewport's clip rectangle
// is worked out in SetViewPort, and PutPixel's inline path from it, so that a pixel
// costs two compares and a store.
#include "platform/graph.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/changes.h"
#include "platform/drawing_state.h"
#include "platform/halt.h"
#include "platform/tiles.h"

namespace platform {

Surface detail::surface;
detail::DrawingState detail::state;

namespace {

using detail::Heard;
using detail::Rect;
using detail::state;
using detail::surface;
using detail::Touched;

StoreObserver observer;
bool surfaceChanged = false;  // since the last present

std::int16_t lastResult = grOk;
std::string driverPath;  // recorded, as InitGraph's callers expect; nothing reads it
Surface shown;           // what the screen last showed, once shownValid
bool shownValid = false;

ScreenOpener opener;

std::unique_ptr<Screen> screen;
std::mutex screenMutex;  // guards `screen` against WakeGraphScreen from other threads

Rect SurfaceRect() { return {0, 0, surface.width - 1, surface.height - 1}; }

// What each tile holds, and what it held when last shown.
Tiles tiles;
// Whether the clip rectangle's tiles are all marked touched, as they must be while
// PutPixel's inline path (which marks nothing) is open.
bool clipTouched = false;

// The inline path stays shut while a store has more to do than land: the first store
// after a present marks the surface changed, the first in a new clip rectangle or
// after a fill marks that rectangle's tiles (so marking costs nothing per pixel), and
// an observer hears of every store.
void UpdatePixelPath() {
  const Rect& c = state.clipRect;
  const bool open = surfaceChanged && clipTouched && !observer && c.x1 <= c.x2 && c.y1 <= c.y2;
  detail::PixelPath& path = detail::pixelPath;
  path.clipOrigin = open ? &surface.At(c.x1, c.y1) : nullptr;
  path.stride = surface.width;
  path.dx = state.viewport.x1 - c.x1;
  path.dy = state.viewport.y1 - c.y1;
  path.width = open ? static_cast<std::uint32_t>(c.x2 - c.x1 + 1) : 0;
  path.height = open ? static_cast<std::uint32_t>(c.y2 - c.y1 + 1) : 0;
}

void ResetTiles(int color) {
  tiles.Reset(surface.width, surface.height, color);
  clipTouched = false;
}

// Pixels x1..x2, y1..y2 (absolute, inclusive) are about to be stored into.
void Touch(int x1, int y1, int x2, int y2) { tiles.Touch(surface, x1, y1, x2, y2); }

void MarkChanged() {
  surfaceChanged = true;
  UpdatePixelPath();
}

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

void ApplyViewPort(const Rect& viewport, bool clip) {
  state.viewport = viewport;
  state.clip = clip;
  state.textRect = Intersect(viewport, SurfaceRect());
  state.clipRect = clip ? state.textRect : SurfaceRect();
  clipTouched = false;
  UpdatePixelPath();
}

void ResetDrawingState() {
  state = detail::DrawingState{};
  ApplyViewPort(SurfaceRect(), ClipOn);
}

// A run of pixels in absolute coordinates, cut to the clip rectangle.
void HorizontalRun(int y, int xa, int xb) {
  const Rect& c = state.clipRect;
  if (xa > xb) std::swap(xa, xb);
  if (y < c.y1 || y > c.y2) return;
  xa = std::max(xa, c.x1);
  xb = std::min(xb, c.x2);
  if (xa > xb) return;
  tiles.Run(surface, xa, y, xb, y, state.color);
  if (!surfaceChanged) MarkChanged();
  Heard(&surface.At(xa, y) - surface.pixels.data(), xb - xa + 1, 1, state.color);
}

void VerticalRun(int x, int ya, int yb) {
  const Rect& c = state.clipRect;
  if (ya > yb) std::swap(ya, yb);
  if (x < c.x1 || x > c.x2) return;
  ya = std::max(ya, c.y1);
  yb = std::min(yb, c.y2);
  if (ya > yb) return;
  tiles.Run(surface, x, ya, x, yb, state.color);
  if (!surfaceChanged) MarkChanged();
  Heard(&surface.At(x, ya) - surface.pixels.data(), yb - ya + 1, surface.width, state.color);
}

void FillSurface() {
  const std::uint8_t color = state.bkColor;
  tiles.Fill(surface, color);
  Heard(0, surface.pixels.size(), 1, color);
  clipTouched = false;
  if (!surfaceChanged)
    MarkChanged();
  else
    UpdatePixelPath();
}

}  // namespace

void InitGraph(std::int16_t& graphDriver, std::int16_t& graphMode, std::string_view pathToDriver) {
  driverPath = pathToDriver;
  if (graphDriver != Detect) {
    lastResult = grInvalidDriver;
    return;
  }
  if (!screen) {
    std::unique_ptr<Screen> opened = opener ? opener() : nullptr;
    if (!opened) {
      lastResult = grNotDetected;
      return;
    }
    surface = Surface(opened->Width(), opened->Height());
    ResetTiles(0);                                       // a new surface holds 0 throughout
    shown = Surface(opened->Width(), opened->Height());  // now, not at the first present
    shownValid = false;
    {
      std::lock_guard lock(screenMutex);
      screen = std::move(opened);
    }
    // A range error or a closed window must still close it.
    AddRelease(&CloseGraph, Needs::Display);
  }
  graphMode = 0;
  ResetDrawingState();
  FillSurface();
  lastResult = grOk;
}

Int16 GraphResult() {
  const std::int16_t result = lastResult;
  lastResult = grOk;
  return result;
}

void CloseGraph() {
  std::unique_ptr<Screen> closing;
  {
    std::lock_guard lock(screenMutex);
    closing = std::move(screen);
  }
  closing.reset();
  RemoveRelease(&CloseGraph);
  surface = Surface();
  ResetTiles(-1);
  shown = Surface();
  shownValid = false;
  ResetDrawingState();
}

Int16 GetMaxX() { return surface.width - 1; }
Int16 GetMaxY() { return surface.height - 1; }

void SetBkColor(Word color) { state.bkColor = static_cast<std::uint8_t>(color.raw()); }
void SetColor(Word color) { state.color = static_cast<std::uint8_t>(color.raw()); }

void ClearDevice() { FillSurface(); }

void SetViewPort(Int16 x1, Int16 y1, Int16 x2, Int16 y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= surface.width || y2 >= surface.height) {
    lastResult = grError;
    return;
  }
  ApplyViewPort({x1, y1, x2, y2}, clip);
}

detail::PixelPath detail::pixelPath;

// What PutPixel does when its inline path is shut or the pixel is outside it.
void detail::PutPixelSlow(Int16 x, Int16 y, Word color) {
  const int ax = state.viewport.x1 + x;
  const int ay = state.viewport.y1 + y;
  const Rect& c = state.clipRect;
  if (ax < c.x1 || ax > c.x2 || ay < c.y1 || ay > c.y2) return;
  if (!clipTouched) {  // from now on the inline path may store anywhere in it
    Touch(c.x1, c.y1, c.x2, c.y2);
    clipTouched = true;
    UpdatePixelPath();
  }
  Touched(ax, ay, ax, ay);
  std::uint8_t& pixel = surface.At(ax, ay);
  pixel = PixelColor(color.raw());
  Heard(&pixel - surface.pixels.data(), 1, 1, pixel);
}

std::optional<PixelBlock> DirectPixels(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const Rect& c = state.clipRect;
  const std::int64_t ax1 = std::int64_t{state.viewport.x1} + x1;
  const std::int64_t ay1 = std::int64_t{state.viewport.y1} + y1;
  const std::int64_t ax2 = std::int64_t{state.viewport.x1} + x2;
  const std::int64_t ay2 = std::int64_t{state.viewport.y1} + y2;
  if (observer || ax1 > ax2 || ay1 > ay2 || ax1 < c.x1 || ay1 < c.y1 || ax2 > c.x2 || ay2 > c.y2) return std::nullopt;
  Touch(static_cast<int>(ax1), static_cast<int>(ay1), static_cast<int>(ax2), static_cast<int>(ay2));
  if (!surfaceChanged) MarkChanged();
  return PixelBlock(&surface.At(static_cast<int>(ax1), static_cast<int>(ay1)), surface.width, x1, y1);
}

void Rectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  const int ox = state.viewport.x1;
  const int oy = state.viewport.y1;
  HorizontalRun(oy + y1, ox + x1, ox + x2);
  HorizontalRun(oy + y2, ox + x1, ox + x2);
  VerticalRun(ox + x1, oy + y1, oy + y2);
  VerticalRun(ox + x2, oy + y1, oy + y2);
}

void SetScreenOpener(ScreenOpener newOpener) { opener = std::move(newOpener); }

const Surface& GraphSurface() {
  tiles.Settle(surface);
  return surface;
}
Screen* GraphScreen() { return screen.get(); }

void PresentSurface(bool force) {
  if (!screen || !(surfaceChanged || force)) return;
  // Between two demonstrations only their images differ, though the layout is drawn
  // again: comparing with what was shown finds that at no cost to drawing.
  const bool whole = force || !shownValid;
  if (whole) tiles.Settle(surface);
  std::vector<Area> changed;
  if (whole) {
    changed.push_back({0, 0, surface.width, surface.height});
  } else {
    const TileMask look = tiles.Differences(surface);
    changed = ChangedAreas(shown, surface, &look);
  }
  if (!changed.empty()) screen->Present(surface, changed);
  if (whole)
    std::copy(surface.pixels.begin(), surface.pixels.end(), shown.pixels.begin());
  else
    CopyAreas(surface, changed, shown);
  shownValid = true;
  tiles.Shown(whole);
  surfaceChanged = false;
  UpdatePixelPath();
}

void detail::SetGraphResult(std::int16_t result) { lastResult = result; }

void detail::Touched(int x1, int y1, int x2, int y2) {
  Touch(x1, y1, x2, y2);
  if (!surfaceChanged) MarkChanged();
}

void detail::Heard(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
  if (observer) observer(offset, count, step, color);
}

void ObserveStores(StoreObserver newObserver) {
  tiles.Settle(surface);  // an observer hears of every store from now on
  observer = std::move(newObserver);
  UpdatePixelPath();
}

void WakeGraphScreen() {
  std::lock_guard lock(screenMutex);
  if (screen) screen->PostWake();
}

}  // namespace platform
