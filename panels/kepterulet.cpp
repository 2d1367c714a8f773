/*
 * Places the viewport inside a window and decides whether an image may bypass PutPixel.
 */
#include "panels/kepterulet.h"

#include "platform/graph.h"

using namespace platform;

// BF (10, 20) with text 8 high puts the origin at (12, 29).
void KepTerulet(Ablak A) { SetViewPort(A.BF.X + 2, A.BF.Y + 1 + TextHeight(" "), A.JA.X - 2, A.JA.Y - 2, ClipOff); }

std::optional<PixelBlock> KozvetlenKep(const FuggvenyTabla& T, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                       std::int32_t y2) {
  if (!Indexelheto(T)) return std::nullopt;
  return DirectPixels(x1, y1, x2, y2);
}
