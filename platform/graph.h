// The graphics calls the program draws with, over one in-memory surface of
// palette indices and one drawing state. Coordinates: origin top-left, x to the
// right, y down; rectangles and viewports include both corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/checked.h"

namespace platform {

constexpr std::int16_t Detect = 0;  // InitGraph's driver: pick the largest 256-colour surface

// GraphResult codes.
constexpr std::int16_t grOk = 0;
constexpr std::int16_t grNotDetected = -2;
constexpr std::int16_t grInvalidDriver = -4;
constexpr std::int16_t grError = -11;

// SetTextJustify values.
constexpr std::int16_t LeftText = 0;
constexpr std::int16_t CenterText = 1;
constexpr std::int16_t RightText = 2;
constexpr std::int16_t BottomText = 0;
constexpr std::int16_t TopText = 2;

constexpr bool ClipOn = true;
constexpr bool ClipOff = false;

// Opens the screen the first time and reuses it afterwards; always resets the
// drawing state (whole-surface viewport, clipping on, colour 15 on 0, text left/top)
// and clears the surface. On failure GraphResult tells why.
void InitGraph(std::int16_t& graphDriver, std::int16_t& graphMode, std::string_view pathToDriver);
// The result of the last operation that can fail; reading it resets it to grOk.
Int16 GraphResult();
void CloseGraph();

Int16 GetMaxX();
Int16 GetMaxY();

void SetBkColor(Word color);
void SetColor(Word color);
// Fills the whole surface with the background colour; the viewport stays.
void ClearDevice();

// Later drawing is relative to (x1, y1). With clip, drawing stops at the viewport's
// edges; without, only what falls off the surface is lost. A rectangle with a
// negative or reversed corner or reaching past the surface is refused (grError).
void SetViewPort(Int16 x1, Int16 y1, Int16 x2, Int16 y2, bool clip);

// A colour beyond the palette (above 255) shows as white, entry 15. Inline, below.
void PutPixel(Int16 x, Int16 y, Word color);
// One-pixel lines in the current colour.
void Rectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2);

// 8x8 code page 437 text, painting only the glyphs' set pixels, in the current
// colour, always cut at the viewport's edges.
Int16 TextHeight(std::string_view text);
Int16 TextWidth(std::string_view text);
void SetTextJustify(Word horiz, Word vert);
void OutTextXY(Int16 x, Int16 y, std::string_view text);

// The palette index a colour is stored as. The surface holds 0..255; the one larger
// colour the program draws is 256, the strongest edge of a north-east edge image (a
// river cell under land): white sets it apart from 0, its opposite, which is black,
// as its low byte would be.
constexpr std::uint8_t kBeyondPalette = 15;
constexpr std::uint8_t PixelColor(std::uint32_t color) {
  return color > 255 ? kBeyondPalette : static_cast<std::uint8_t>(color);
}

// A rectangle of the surface that a whole image may be stored into directly.
struct PixelBlock {
  std::uint8_t* first;  // pixel (x1, y1)
  std::ptrdiff_t stride;
  int x1, y1;
  // Pixel (x, y) of the viewport; holds a palette index.
  std::uint8_t& At(int x, int y) const { return first[(y - y1) * stride + (x - x1)]; }
};

// Pixels (x1, y1) to (x2, y2) of the viewport, when storing PixelColor(c) into each
// of them is all that PutPixel(x, y, c) would do: every one lands (within the clip
// rectangle) and nobody observes stores. Otherwise empty, and the caller draws pixel
// by pixel. Good until the next graphics call.
std::optional<PixelBlock> DirectPixels(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// --- PutPixel's own path, inline since the panels call it for every pixel. ---
namespace detail {

// The clip rectangle as its top-left pixel and its size, with the viewport's origin
// relative to it, all worked out when they change: a pixel lands when both offsets,
// as unsigned numbers, are below the size. The size is 0 while stores must take the
// slow path, which sees to what else a store has to do (graph.cpp says what).
struct PixelPath {
  std::uint8_t* clipOrigin = nullptr;
  std::ptrdiff_t stride = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
extern PixelPath pixelPath;
void PutPixelSlow(Int16 x, Int16 y, Word color);

}  // namespace detail

inline void PutPixel(Int16 x, Int16 y, Word color) {
  const detail::PixelPath& p = detail::pixelPath;
  const auto ux = static_cast<std::uint32_t>(x + p.dx);
  const auto uy = static_cast<std::uint32_t>(y + p.dy);
  if (ux < p.width && uy < p.height) [[likely]]
    p.clipOrigin[static_cast<std::ptrdiff_t>(uy) * p.stride + ux] = PixelColor(color.raw());
  else
    detail::PutPixelSlow(x, y, color);
}

}  // namespace platform
