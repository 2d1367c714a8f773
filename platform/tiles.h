// What each tile of the surface (see changes.h) holds, in a few bytes: one colour
// throughout, or one colour with up to two straight runs drawn over it, or anything.
// A fill then skips the tiles that hold its colour already, and a present compares
// only the tiles whose record differs from the one shown. A tile crossed by a frame
// line is remembered with its line: cleared and drawn again the same way, it is
// left as it is, so that the layout drawn again costs neither stores nor compares,
// which on a large screen is most of a demonstration's work. Fills and presents
// visit only the tiles that hold something or changed, not the whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/changes.h"
#include "platform/surface.h"

namespace platform {

class Tiles {
 public:
  // Every tile of a surface of this size holds `color` (or anything, if negative),
  // and nothing of it is shown.
  void Reset(int width, int height, int color);

  // The surface is filled with `color`. Tiles that hold it already are not stored
  // into; tiles of its colour with runs over them keep their runs until drawing
  // shows whether they come back.
  void Fill(Surface& surface, std::uint8_t color);

  // A run of `color` from (x1, y1) to (x2, y2), absolute and within the surface,
  // one pixel wide or high: stored, unless it only draws again what its tiles hold.
  void Run(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t color);

  // Pixels x1..x2, y1..y2 are about to be stored into in some other way: their tiles
  // are recorded as holding anything.
  void Forget(Surface& surface, int x1, int y1, int x2, int y2);

  // Stores what fills left waiting: afterwards the surface holds every pixel.
  void Flush(Surface& surface);

  // Flushes, and marks where the surface may differ from what was last shown.
  TileMask Differences(Surface& surface);

  // The surface, as it is now, has been shown: the `whole` of it, or what Differences
  // marked.
  void Shown(bool whole);

  // A tile's record: its kind, its colour, and the runs drawn over it in order, each
  // within the tile (coordinates from its top-left pixel, 0..15).
  struct Segment {
    std::uint8_t from = 0, to = 0;  // x in the high four bits, y in the low
    std::uint8_t color = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
  };
  struct Content {
    // kUniform: `color` throughout. kRuns: `count` segments over `color`. kWaiting: to
    // hold `color` with the first `matched` of its `count` segments, while the surface
    // still holds all of them. kAnything: whatever was stored.
    enum Kind : std::uint8_t { kUniform, kRuns, kWaiting, kAnything };
    Kind kind = kAnything;
    std::uint8_t color = 0;
    std::uint8_t count = 0, matched = 0;
    Segment segments[2];
    friend bool operator==(const Content&, const Content&) = default;
  };

 private:
  Content& Changing(int t);
  void Draw(Surface& surface, int t, const Segment& segment) const;
  void FlushTile(Surface& surface, int t);
  void Store(Surface& surface, int t, const Segment& segment);
  void FillTile(Surface& surface, int t, std::uint8_t color) const;

  int across_ = 0, down_ = 0;
  std::vector<Content> now_, shown_;
  // The tiles changed since the last Shown, and those that may hold other than the
  // last fill's colour, each listed once (flags_ says where).
  enum Flag : std::uint8_t { kChanged = 1, kOther = 2, kStore = 4 };
  std::vector<std::uint8_t> flags_;
  std::vector<int> changed_, others_;
  std::vector<int> visit_, stored_;  // a fill's, kept for their room
  int fillColor_ = -1;               // of the last fill, or -1 when unknown
  bool waiting_ = false;             // whether a tile may be waiting
};

}  // namespace platform
