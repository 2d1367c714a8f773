// One surface, one drawing state, one optional screen. The viewport's clip rectangle
// is worked out in SetViewPort so that PutPixel is a compare and a store.
#include "platform/graph.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/font8x8.h"
#include "platform/halt.h"

namespace platform {
namespace {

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

Surface surface;
DrawingState state;
std::int16_t lastResult = grOk;
bool surfaceChanged = false;
std::string windowTitle;
std::string driverPath;  // recorded, as InitGraph's callers expect; nothing reads it
ScreenOpener opener;

std::unique_ptr<Screen> screen;
std::mutex screenMutex;  // guards `screen` against WakeGraphScreen from other threads

Rect SurfaceRect() { return {0, 0, surface.width - 1, surface.height - 1}; }

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

void ApplyViewPort(const Rect& viewport, bool clip) {
  state.viewport = viewport;
  state.clip = clip;
  state.textRect = Intersect(viewport, SurfaceRect());
  state.clipRect = clip ? state.textRect : SurfaceRect();
}

void ResetDrawingState() {
  state = DrawingState{};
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
  std::fill_n(&surface.At(xa, y), xb - xa + 1, state.color);
  surfaceChanged = true;
}

void VerticalRun(int x, int ya, int yb) {
  const Rect& c = state.clipRect;
  if (ya > yb) std::swap(ya, yb);
  if (x < c.x1 || x > c.x2) return;
  ya = std::max(ya, c.y1);
  yb = std::min(yb, c.y2);
  for (int y = ya; y <= yb; ++y) surface.At(x, y) = state.color;
  if (ya <= yb) surfaceChanged = true;
}

std::unique_ptr<Screen> OpenScreen() {
  if (opener) return opener();
  return OpenDesktopScreen(windowTitle.c_str());
}

}  // namespace

void InitGraph(std::int16_t& graphDriver, std::int16_t& graphMode, std::string_view pathToDriver) {
  driverPath = pathToDriver;
  if (graphDriver != Detect) {
    lastResult = grInvalidDriver;
    return;
  }
  if (!screen) {
    std::unique_ptr<Screen> opened = OpenScreen();
    if (!opened) {
      lastResult = grNotDetected;
      return;
    }
    surface = Surface(opened->Width(), opened->Height());
    {
      std::lock_guard lock(screenMutex);
      screen = std::move(opened);
    }
    AddRelease(&CloseGraph);  // a range error or a closed window must still close it
  }
  graphMode = 0;
  ResetDrawingState();
  std::fill(surface.pixels.begin(), surface.pixels.end(), state.bkColor);
  surfaceChanged = true;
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
  ResetDrawingState();
}

Int16 GetMaxX() { return surface.width - 1; }
Int16 GetMaxY() { return surface.height - 1; }

void SetBkColor(Word color) { state.bkColor = static_cast<std::uint8_t>(color.raw()); }
void SetColor(Word color) { state.color = static_cast<std::uint8_t>(color.raw()); }

void ClearDevice() {
  std::fill(surface.pixels.begin(), surface.pixels.end(), state.bkColor);
  surfaceChanged = true;
}

void SetViewPort(Int16 x1, Int16 y1, Int16 x2, Int16 y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= surface.width || y2 >= surface.height) {
    lastResult = grError;
    return;
  }
  ApplyViewPort({x1, y1, x2, y2}, clip);
}

// The surface holds palette indices 0..255. The one larger colour the program draws
// is 256, the strongest edge of a north-east edge image (a river cell under land);
// white sets it apart from 0, its opposite, which is black, as its low byte would be.
constexpr std::uint8_t kBeyondPalette = 15;

void PutPixel(Int16 x, Int16 y, Word color) {
  const int ax = state.viewport.x1 + x;
  const int ay = state.viewport.y1 + y;
  const Rect& c = state.clipRect;
  if (ax < c.x1 || ax > c.x2 || ay < c.y1 || ay > c.y2) return;
  surface.At(ax, ay) = color > 255 ? kBeyondPalette : static_cast<std::uint8_t>(color.raw());
  surfaceChanged = true;
}

void Rectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  const int ox = state.viewport.x1;
  const int oy = state.viewport.y1;
  HorizontalRun(oy + y1, ox + x1, ox + x2);
  HorizontalRun(oy + y2, ox + x1, ox + x2);
  VerticalRun(ox + x1, oy + y1, oy + y2);
  VerticalRun(ox + x2, oy + y1, oy + y2);
}

Int16 TextHeight(std::string_view) { return kGlyphSize; }
Int16 TextWidth(std::string_view text) {
  return static_cast<std::int64_t>(text.size()) * kGlyphSize;
}

void SetTextJustify(Word horiz, Word vert) {
  if (horiz > RightText || vert > TopText) {
    lastResult = grError;
    return;
  }
  state.horizJustify = horiz;
  state.vertJustify = vert;
}

void OutTextXY(Int16 x, Int16 y, std::string_view text) {
  const int width = TextWidth(text);
  int left = state.viewport.x1 + x;
  int top = state.viewport.y1 + y;
  if (state.horizJustify == CenterText) left -= width / 2;
  if (state.horizJustify == RightText) left -= width;
  if (state.vertJustify == CenterText) top -= kGlyphSize / 2;
  if (state.vertJustify == BottomText) top -= kGlyphSize;

  const Rect& cut = state.textRect;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
    const int gx = left + static_cast<int>(i) * kGlyphSize;
    if (gx > cut.x2) break;
    if (gx + kGlyphSize <= cut.x1) continue;
    for (int row = 0; row < kGlyphSize; ++row) {
      const int py = top + row;
      if (py < cut.y1 || py > cut.y2) continue;
      for (int col = 0; col < kGlyphSize; ++col) {
        const int px = gx + col;
        if ((glyph[row] & (0x80 >> col)) == 0 || px < cut.x1 || px > cut.x2) continue;
        surface.At(px, py) = state.color;
        surfaceChanged = true;
      }
    }
  }
}

void SetWindowTitle(std::string_view title) { windowTitle = title; }
void SetScreenOpener(ScreenOpener newOpener) { opener = std::move(newOpener); }

const Surface& GraphSurface() { return surface; }
Screen* GraphScreen() { return screen.get(); }

void PresentSurface(bool force) {
  if (!screen || !(surfaceChanged || force)) return;
  screen->Present(surface);
  surfaceChanged = false;
}

void WakeGraphScreen() {
  std::lock_guard lock(screenMutex);
  if (screen) screen->PostWake();
}

}  // namespace platform
