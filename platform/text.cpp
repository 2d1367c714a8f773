// 8x8 text: each glyph's set pixels within the viewport, found a row's bits at a time.
#include <algorithm>
#include <bit>

#include "platform/drawing_state.h"
#include "platform/font8x8.h"
#include "platform/graph.h"

namespace platform {

using detail::state;
using detail::surface;

Int16 TextHeight(std::string_view) { return kGlyphSize; }
Int16 TextWidth(std::string_view text) { return static_cast<std::int64_t>(text.size()) * kGlyphSize; }

// Both values are checked before either is stored, so a bad one leaves the old justification
// whole.
void SetTextJustify(Word horiz, Word vert) {
  if (horiz > RightText || vert > TopText) {
    detail::SetGraphResult(grError);
    return;
  }
  state.horizJustify = horiz;
  state.vertJustify = vert;
}

// Draws only set glyph bits, leaving the background as it was. Justification moves the top-left
// corner first; clipping then works on that moved box.
void OutTextXY(Int16 x, Int16 y, std::string_view text) {
  const int width = TextWidth(text);
  int left = state.viewport.x1 + x;
  int top = state.viewport.y1 + y;
  if (state.horizJustify == CenterText) left -= width / 2;
  if (state.horizJustify == RightText) left -= width;
  if (state.vertJustify == CenterText) top -= kGlyphSize / 2;
  if (state.vertJustify == BottomText) top -= kGlyphSize;

  const detail::Rect cut = state.textRect;
  const int x1 = std::max(cut.x1, left), y1 = std::max(cut.y1, top);
  const int x2 = std::min(cut.x2, left + width - 1), y2 = std::min(cut.y2, top + kGlyphSize - 1);
  // Empty text ends here too: its width of 0 puts x2 left of x1, so nothing is marked.
  if (x1 > x2 || y1 > y2) return;
  detail::MarkStoring(x1, y1, x2, y2);
  const std::uint8_t color = state.color;
  std::uint8_t* const pixels = surface.pixels.data();
  const std::ptrdiff_t stride = surface.width;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned cast, a character above 127 would index negatively where char is
    // signed.
    const Glyph& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
    const int gx = left + static_cast<int>(i) * kGlyphSize;
    // Glyphs run left to right, so the first one past the right edge ends the text, while one left
    // of the cut is merely skipped.
    if (gx > cut.x2) break;
    if (gx + kGlyphSize <= cut.x1) continue;
    // The glyph's columns inside the cut, as a mask over a row's bits (column 0 is 0x80).
    const int firstCol = std::max(0, cut.x1 - gx);
    const int lastCol = std::min(kGlyphSize - 1, cut.x2 - gx);
    // For firstCol 3 and lastCol 5, 0x1F & 0x3FC leaves 0x1C, columns 3 to 5.
    const unsigned inside = (0xFFu >> firstCol) & (0xFFu << (kGlyphSize - 1 - lastCol));
    for (int row = 0; row < kGlyphSize; ++row) {
      const int py = top + row;
      if (py < cut.y1 || py > cut.y2) continue;
      // Each pass takes the leftmost bit left and clears it: 0x18 stores columns 3 and 4, then
      // stops.
      for (unsigned bits = glyph[row] & inside; bits != 0;) {
        const int col = std::countl_zero(static_cast<std::uint8_t>(bits));
        bits &= ~(0x80u >> col);
        const std::ptrdiff_t at = py * stride + gx + col;
        pixels[at] = color;
        detail::ReportStore(static_cast<std::size_t>(at), 1, 1, color);
      }
    }
  }
}

}  // namespace platform
