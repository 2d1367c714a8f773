/*
 * Draws through the graphics calls on a small headless screen and compares the colours stored in
 * the surface, either pixel by pixel or as a picture of letters. A test that draws first builds a
 * HeadlessGraph, which sets the screen opener, and then calls Init, which opens the screen.
 * Viewport, colours, text settings and store observer are state shared by the drawing calls, so
 * each test sets what it depends on after Init. Drawing coordinates count from the viewport's
 * corner, while At and Picture count from the surface's. Tests about presenting also look at the
 * frames the screen has recorded.
 */
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_graph.h"
#include "platform/keyboard.h"

using namespace platform;
using Rows = std::vector<std::string>;

// Legend for pictures: colour 0 '.', 1 'a', 2 'b', 3 'c', 4 'd'.
constexpr const char* kLegend = ".abcd";

TEST(GraphTest, InitGraphOpensOnceAndResetsTheDrawingStateEveryTime) {
  HeadlessGraph graph(13, 9);
  HeadlessGraph::Init();
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GetMaxX(), 12);
  EXPECT_EQ(GetMaxY(), 8);

  // Each setting made here differs from its default, so one that survived the second Init would
  // show below: centred text, for instance, would start at 1 - 4 = -3 instead of 1.
  SetViewPort(4, 4, 6, 6, ClipOn);
  SetColor(3);
  SetTextJustify(CenterText, CenterText);
  SetBkColor(2);
  ClearDevice();
  HeadlessGraph::Init();
  EXPECT_EQ(graph.opened, 1);  // the screen is reused
  // Whole-surface viewport, clipping on, colour 15, background 0, text left and top.
  PutPixel(0, 0, 1);
  PutPixel(12, 8, 1);
  PutPixel(13, 0, 1);       // off the surface: lost
  OutTextXY(1, 1, "\xDB");  // a full block: 8 x 8 set pixels
  const Surface& s = GraphSurface();
  EXPECT_EQ(s.At(0, 0), 1);
  EXPECT_EQ(s.At(12, 8), 1);
  EXPECT_EQ(s.At(1, 1), 15);
  EXPECT_EQ(s.At(8, 8), 15);
  EXPECT_EQ(s.At(9, 1), 0);
  EXPECT_EQ(s.At(5, 0), 0);  // cleared to background 0
}

// No HeadlessGraph is built here, because the test needs an opener that returns a null screen.
// Reading the result also resets it, which is why the second call reports grOk without another
// Init.
TEST(GraphTest, NoScreenMeansGraphResultNotDetectedOnce) {
  SetScreenOpener([] { return std::unique_ptr<Screen>(); });
  HeadlessGraph::Init();
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(GraphResult(), grOk);
  // The opener is global and would otherwise still be in force for the tests that follow.
  SetScreenOpener(nullptr);
}

// A refused call must change neither the corners nor the clipping. The bad calls pass ClipOff
// while the good one passed ClipOn, so a half-applied call would let the second rectangle run past
// (8, 7).
TEST(GraphTest, ARefusedViewPortLeavesThePreviousOne) {
  HeadlessGraph graph(12, 10);
  HeadlessGraph::Init();
  SetViewPort(2, 3, 8, 7, ClipOn);
  struct Bad {
    int x1, y1, x2, y2;
  };
  // In order: a negative left, a negative top, left and right swapped, top and bottom swapped, and
  // a right and a bottom one past the last pixel. Corners are inclusive, so on 12 x 10 the largest
  // allowed are 11 and 9.
  for (const Bad& b : {Bad{-1, 3, 8, 7}, {2, -1, 8, 7}, {8, 3, 2, 7}, {2, 7, 8, 3}, {2, 3, 12, 7}, {2, 3, 8, 10}}) {
    SetViewPort(b.x1, b.y1, b.x2, b.y2, ClipOff);
    EXPECT_EQ(GraphResult(), grError) << b.x1 << "," << b.y1 << "," << b.x2 << "," << b.y2;
  }
  SetColor(1);
  Rectangle(0, 0, 6, 4);  // exactly the viewport, still clipped
  // On the surface this is (7, 6)-(11, 12). Only the first two pixels of its top edge and of its
  // left edge fall inside the viewport.
  Rectangle(5, 3, 9, 9);  // runs past it: cut at (8, 7)
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 11, 9, kLegend), (Rows{
                                                              "............",
                                                              "............",
                                                              "............",
                                                              "..aaaaaaa...",
                                                              "..a.....a...",
                                                              "..a.....a...",
                                                              "..a....aa...",
                                                              "..aaaaaaa...",
                                                              "............",
                                                              "............",
                                                          }));
}

// The viewport still moves the origin to (3, 2) when clipping is off, but its far corner no longer
// limits pixels and lines.
TEST(GraphTest, WithClippingOffOnlyWhatFallsOffTheSurfaceIsLost) {
  HeadlessGraph graph(8, 6);
  HeadlessGraph::Init();
  SetViewPort(3, 2, 4, 3, ClipOff);
  PutPixel(0, 0, 1);    // the origin
  PutPixel(4, 3, 2);    // beyond the viewport, still on the surface
  PutPixel(-3, -2, 3);  // the surface's corner
  PutPixel(5, 0, 4);    // x 8: off the surface
  PutPixel(0, 4, 4);    // y 6: off the surface
  PutPixel(-4, 0, 4);   // x -1
  SetColor(4);
  // Lands at (2, 3)-(9, 11) on the surface: the top edge is cut after x 7 and the left edge after
  // y 5, while the right and bottom edges are lost whole.
  Rectangle(-1, 1, 6, 9);  // cut only by the surface
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 7, 5, kLegend), (Rows{
                                                             "c.......",
                                                             "........",
                                                             "...a....",
                                                             "..dddddd",
                                                             "..d.....",
                                                             "..d....b",
                                                         }));
}

// Text differs from pixels and lines here: ClipOff doesn't let it leave the viewport.
TEST(GraphTest, TextPaintsOnlyGlyphPixelsAndIsCutAtTheViewportEvenWithClippingOff) {
  HeadlessGraph graph(24, 12);
  HeadlessGraph::Init();
  // With a background other than 0, a glyph cell painted as a solid block would show up in the
  // picture. The unset pixels must keep colour 2.
  SetBkColor(2);
  ClearDevice();
  SetViewPort(3, 2, 12, 7, ClipOff);  // 10 x 6
  SetColor(1);
  // 'T' is 0xFC,0xB4,0x30,0x30,0x30,0x30,0x78,0x00 in the 8x8 font; the second
  // glyph starts at x 11 and is cut after two columns, the glyphs' seventh row below y 7.
  OutTextXY(0, 0, "TT");
  // The second glyph row, 0xB4, is 10110100: it sets x 3, 5, 6 and 8 for the first letter, and for
  // the cut one only x 11, since its second bit is clear.
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 15, 10, kLegend), (Rows{
                                                               "bbbbbbbbbbbbbbbb",
                                                               "bbbbbbbbbbbbbbbb",
                                                               "bbbaaaaaabbaabbb",
                                                               "bbbabaababbabbbb",
                                                               "bbbbbaabbbbbbbbb",
                                                               "bbbbbaabbbbbbbbb",
                                                               "bbbbbaabbbbbbbbb",
                                                               "bbbbbaabbbbbbbbb",
                                                               "bbbbbbbbbbbbbbbb",
                                                               "bbbbbbbbbbbbbbbb",
                                                               "bbbbbbbbbbbbbbbb",
                                                           }));
}

// Only the horizontal placement is centred: 24 / 2 = 12, so the text starts at 20 - 12 = 8, while
// TopText keeps y 3 as the top row.
TEST(GraphTest, CentredTextStartsHalfItsWidthLeftOfX) {
  HeadlessGraph graph(40, 12);
  HeadlessGraph::Init();
  SetColor(1);
  SetTextJustify(CenterText, TopText);
  OutTextXY(20, 3, "\xDB\xDB\xDB");  // 24 pixels wide: x 8..31, y 3..10
  const Surface& s = GraphSurface();
  EXPECT_EQ(s.At(7, 3), 0);
  EXPECT_EQ(s.At(8, 3), 1);
  EXPECT_EQ(s.At(31, 10), 1);
  EXPECT_EQ(s.At(32, 10), 0);
  EXPECT_EQ(s.At(8, 2), 0);
  // Sizes come from the 8 x 8 cell and not from the set pixels: three characters are 3 * 8 wide,
  // and a blank is as high as a full block.
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight(" "), 8);
}

TEST(GraphTest, ClearDeviceFillsTheSurfaceAndKeepsTheViewPort) {
  HeadlessGraph graph(6, 5);
  HeadlessGraph::Init();
  // A viewport of 2 x 2, much smaller than the surface, tells a fill of the whole surface from a
  // fill of the viewport alone.
  SetViewPort(2, 1, 3, 2, ClipOn);
  SetBkColor(3);
  ClearDevice();
  // Lands at (2, 1), which shows that the origin was kept as well as the clipping.
  PutPixel(0, 0, 1);
  PutPixel(2, 0, 1);  // outside the kept viewport: clipped
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 5, 4, kLegend), (Rows{
                                                             "cccccc",
                                                             "ccaccc",
                                                             "cccccc",
                                                             "cccccc",
                                                             "cccccc",
                                                         }));
}

// Stored colours are one byte wide. Values up to 255 are kept as they are, even beyond the 16
// basic colours, and larger ones are stored as 15 instead of being cut to their low byte.
TEST(GraphTest, AColourBeyondThePaletteShowsAsWhite) {
  HeadlessGraph graph(4, 1);
  HeadlessGraph::Init();
  PutPixel(0, 0, 255);
  PutPixel(1, 0, 256);  // not black like its low byte, which is 0's colour
  // Its low byte is 255, so truncation would store 255 here and not 15.
  PutPixel(2, 0, 65535);
  EXPECT_EQ(GraphSurface().At(0, 0), 255);
  EXPECT_EQ(GraphSurface().At(1, 0), 15);
  EXPECT_EQ(GraphSurface().At(2, 0), 15);
  EXPECT_EQ(GraphSurface().At(3, 0), 0);
}

TEST(GraphTest, PutPixelLandsOnEveryEdgeOfAClippedViewportAndNowhereBeyond) {
  HeadlessGraph graph(10, 8);
  HeadlessGraph::Init();
  SetViewPort(3, 2, 6, 5, ClipOn);
  // Goes two pixels past the viewport on each side, which is x 1..8 and y 0..7 on the surface. All
  // of these exist on the 10 x 8 surface, so only the viewport can have dropped the missing ones.
  for (int y = -2; y <= 5; ++y)
    for (int x = -2; x <= 5; ++x) PutPixel(x, y, 1);
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 9, 7, kLegend), (Rows{
                                                             "..........",
                                                             "..........",
                                                             "...aaaa...",
                                                             "...aaaa...",
                                                             "...aaaa...",
                                                             "...aaaa...",
                                                             "..........",
                                                             "..........",
                                                         }));
}

// Waiting for a key presents the surface only if something was stored since the last present. The
// script holds one text event for each of the three ReadKey calls, so the waits end without
// further input.
TEST(GraphTest, APixelDrawnAfterAPresentIsShownAtTheNextWaitAndAClippedOneIsNot) {
  HeadlessGraph graph(4, 3, {TextInput{U'a'}, TextInput{U'b'}, TextInput{U'c'}});
  HeadlessGraph::Init();
  // Puts the surface in the already shown state, so that the next frame can only come from the
  // stores below.
  PresentSurface();
  ASSERT_EQ(graph.frames.size(), 1u);
  PutPixel(1, 0, 2);  // the first store since the surface was shown
  PutPixel(2, 0, 3);
  ReadKey();
  ASSERT_EQ(graph.frames.size(), 2u);
  EXPECT_EQ(graph.frames[1].At(1, 0), 2);
  EXPECT_EQ(graph.frames[1].At(2, 0), 3);
  // Setting a viewport stores no pixel, so it must not cause a frame either.
  SetViewPort(0, 0, 0, 0, ClipOn);
  PutPixel(1, 0, 4);  // clipped: the surface stays as it was shown
  ReadKey();
  EXPECT_EQ(graph.frames.size(), 2u);
  PutPixel(0, 0, 4);
  ReadKey();
  ASSERT_EQ(graph.frames.size(), 3u);
  EXPECT_EQ(graph.frames[2].At(0, 0), 4);
  // The earlier pixel is still there and the clipped colour 4 did not replace it.
  EXPECT_EQ(graph.frames[2].At(1, 0), 2);
}

TEST(GraphTest, DrawingOnAClosedGraphTouchesNothing) {
  // Meant for the sanitizer build too: a stale pointer to the old surface would show there.
  HeadlessGraph graph(4, 3);
  HeadlessGraph::Init();
  // From here until the second Init the surface holds no pixels, so each drawing call has to
  // return without storing.
  CloseGraph();
  PutPixel(0, 0, 1);
  Rectangle(0, 0, 2, 2);
  OutTextXY(0, 0, "\xDB");
  EXPECT_TRUE(GraphSurface().pixels.empty());
  HeadlessGraph::Init();
  // The new surface starts cleared, and nothing drawn while closed turns up on it.
  EXPECT_EQ(GraphSurface().At(0, 0), 0);
}

// An observer gets each store as a run: count pixels starting at offset, step apart, in one
// colour. Clipping and colour conversion have already been done, so it hears what really went into
// the surface.
TEST(GraphTest, AnObserverHearsOfEveryStoreInOrderWhileItIsSet) {
  HeadlessGraph graph(5, 4);
  HeadlessGraph::Init();
  struct Store {
    std::size_t offset, count, step;
    int color;
    bool operator==(const Store&) const = default;
  };
  std::vector<Store> heard;
  SetViewPort(1, 1, 4, 3, ClipOff);
  // The callback holds a reference to heard, so it has to be removed before that vector goes away.
  ObserveStores([&heard](std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
    heard.push_back({offset, count, step, color});
  });
  PutPixel(0, 0, 3);  // offset 1 * 5 + 1
  PutPixel(4, 0, 3);  // off the surface: nothing stored
  PutPixel(1, 0, 256);
  SetColor(2);
  Rectangle(0, 1, 1, 2);  // (1, 2)-(2, 3)
  SetBkColor(1);
  ClearDevice();
  ObserveStores(nullptr);
  PutPixel(0, 0, 4);
  // A row has step 1 and a column has step 5, the surface's width. The rectangle comes as top,
  // bottom, left, right: the top starts at 2 * 5 + 1 = 11 and the bottom at 3 * 5 + 1 = 16, and
  // the corners are reported twice. Colour 256 is heard as 15, and the clear is one run of 5 * 4 =
  // 20.
  EXPECT_EQ(
      heard,
      (std::vector<Store>{
          {6, 1, 1, 3}, {7, 1, 1, 15}, {11, 2, 1, 2}, {16, 2, 1, 2}, {11, 2, 5, 2}, {12, 2, 5, 2}, {0, 20, 1, 1}}));
  EXPECT_EQ(GraphSurface().At(1, 1), 4);  // drawing goes on after the observer has gone
  EXPECT_EQ(GraphSurface().At(0, 0), 1);
}

TEST(GraphTest, TextIsCutAtTheViewportsLeftEdgeToo) {
  HeadlessGraph graph(10, 10);
  HeadlessGraph::Init();
  SetViewPort(3, 2, 9, 7, ClipOff);
  SetColor(1);
  // Dropping two columns turns the top row 0xFC, 11111100, into four set pixels at x 3..6. The
  // glyph must lose its left bits and not be shifted to the viewport's edge.
  OutTextXY(-2, 0, "T");  // the glyph starts at x 1; its first two columns are cut
  EXPECT_EQ(HeadlessGraph::Picture(0, 1, 9, 8, kLegend), (Rows{
                                                             "..........",
                                                             "...aaaa...",
                                                             "...aa.a...",
                                                             "...aa.....",
                                                             "...aa.....",
                                                             "...aa.....",
                                                             "...aa.....",
                                                             "..........",
                                                         }));
}

// A block is given whole or not at all: a rectangle that is only partly visible is refused, and
// the caller must then draw in a way that clips.
TEST(GraphTest, DirectPixelsAreGivenOnlyWhenEveryPixelWouldLandAndNobodyListens) {
  HeadlessGraph graph(10, 8);
  HeadlessGraph::Init();
  struct Case {
    bool clip;
    int x1, y1, x2, y2;
    bool given;
  };
  // Viewport (3, 2)-(6, 5); rectangles relative to it.
  const Case cases[] = {
      {ClipOn, 0, 0, 3, 3, true},     // the whole viewport
      {ClipOn, 1, 1, 1, 1, true},     // one pixel
      {ClipOn, 0, 0, 4, 3, false},    // one column past its right edge
      {ClipOn, 0, 0, 3, 4, false},    // one row below it
      {ClipOn, -1, 0, 3, 3, false},   // one column left of it
      {ClipOff, -3, -2, 6, 5, true},  // the whole surface
      {ClipOff, -4, 0, 0, 0, false},  // off the surface's left edge
      {ClipOff, 0, -3, 0, 0, false},  // off its top
      {ClipOff, 0, 0, 7, 0, false},   // off its right
      {ClipOff, 0, 0, 0, 6, false},   // off its bottom
      {ClipOff, 2, 0, 1, 3, false},   // empty
  };
  // The viewport is set again for each case, because the clipping flag decides whether it or the
  // surface is the limit. With ClipOff, relative x 6 is surface x 9, the last column, and 7 is
  // already outside.
  for (const Case& c : cases) {
    SetViewPort(3, 2, 6, 5, c.clip);
    EXPECT_EQ(DirectPixels(c.x1, c.y1, c.x2, c.y2).has_value(), c.given)
        << "clip " << c.clip << ", (" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
  }
  // Even an observer that does nothing blocks the direct way, since a plain write through the
  // block would not be reported to it.
  ObserveStores([](std::size_t, std::size_t, std::size_t, std::uint8_t) {});
  EXPECT_FALSE(DirectPixels(0, 0, 0, 0).has_value()) << "while stores are observed";
  ObserveStores(nullptr);
  EXPECT_TRUE(DirectPixels(0, 0, 0, 0).has_value());
  // Closing comes after the observer has been removed and a block was given again, so this refusal
  // can only be due to the closed graphics.
  CloseGraph();
  EXPECT_FALSE(DirectPixels(0, 0, 0, 0).has_value()) << "with the graphics closed";
}

TEST(GraphTest, DirectPixelsLandWherePutPixelWouldAndAreShownAtTheNextWait) {
  HeadlessGraph graph(6, 4, {TextInput{U'a'}});
  HeadlessGraph::Init();
  PresentSurface();
  SetViewPort(2, 1, 5, 3, ClipOn);
  // The block is addressed with the same viewport-relative coordinates as PutPixel and not from
  // its own corner: At(1, 1) is surface pixel (3, 2).
  const auto block = DirectPixels(1, 1, 2, 2);
  ASSERT_TRUE(block.has_value());
  block->At(1, 1) = 1;
  block->At(2, 1) = 2;
  block->At(1, 2) = 3;
  block->At(2, 2) = 4;
  EXPECT_EQ(HeadlessGraph::Picture(0, 0, 5, 3, kLegend), (Rows{
                                                             "......",
                                                             "......",
                                                             "...ab.",
                                                             "...cd.",
                                                         }));
  ReadKey();  // the first stores since the surface was shown came this way
  ASSERT_EQ(graph.frames.size(), 2u);
  EXPECT_EQ(graph.frames[1].pixels, GraphSurface().pixels);
}
