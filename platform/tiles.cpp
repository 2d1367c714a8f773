/*
 * Keeps a record of what each tile holds and uses it to leave out stores and compares that would
 * change nothing. Run cuts a run at tile borders and passes the pieces to Store; Fill may leave a
 * tile waiting, which matching runs or FlushTile then settle. Changing lists the touched tiles for
 * Differences and the next Fill. Code that stores pixels some other way has to call Forget first,
 * and Shown belongs after Differences or Flush.
 */
#include "platform/tiles.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kMaxSegments = 2;

// Both must lie in 0..15: x 3, y 15 packs to 0x3F, while a larger y would run into x.
std::uint8_t Corner(int x, int y) { return static_cast<std::uint8_t>(x << 4 | y); }
int CornerX(std::uint8_t corner) { return corner >> 4; }
int CornerY(std::uint8_t corner) { return corner & 15; }

void FillRect(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (x1 == x2) {  // a column: a call to fill one byte costs more than the store
    for (int y = y1; y <= y2; ++y) surface.At(x1, y) = color;
    return;
  }
  for (int y = y1; y <= y2; ++y) std::fill_n(&surface.At(x1, y), x2 - x1 + 1, color);
}

}  // namespace

void Tiles::Reset(int width, int height, int color) {
  across_ = TileMask::Across(width);
  down_ = TileMask::Down(height);
  const std::size_t tiles = static_cast<std::size_t>(across_) * down_;
  Content content;
  if (color >= 0) {
    content.kind = Content::kUniform;
    content.color = static_cast<std::uint8_t>(color);
  }
  now_.assign(tiles, content);
  shown_.assign(tiles, Content{});
  flags_.assign(tiles, 0);
  changed_.clear();
  others_.clear();
  // A negative value equals no byte colour, so the next Fill visits every tile.
  fillColor_ = color;
  waiting_ = false;
}

// Call it before altering a record. A tile missing from changed_ would be neither flushed nor
// marked, and one missing from others_ would be passed over by a fill of the same colour.
Tiles::Content& Tiles::Changing(int t) {
  std::uint8_t& flags = flags_[static_cast<std::size_t>(t)];
  if (!(flags & kChanged)) changed_.push_back(t);
  if (!(flags & kOther)) others_.push_back(t);
  flags |= kChanged | kOther;
  return now_[static_cast<std::size_t>(t)];
}

void Tiles::FillTile(Surface& surface, int t, std::uint8_t color) const {
  const int x = t % across_ * kTileWidth, y = t / across_ * kTileHeight;
  FillRect(surface, x, y, std::min(surface.width, x + kTileWidth) - 1, std::min(surface.height, y + kTileHeight) - 1,
           color);
}

void Tiles::Fill(Surface& surface, std::uint8_t color) {
  visit_.clear();
  if (color == fillColor_) {
    // Tiles not listed still hold this colour throughout. The swap leaves others_ empty, so
    // Changing can list tiles anew while visit_ is walked.
    visit_.swap(others_);
  } else {  // every tile may hold another colour
    visit_.resize(now_.size());
    for (std::size_t t = 0; t < visit_.size(); ++t) visit_[t] = static_cast<int>(t);
    others_.clear();
  }
  // Cleared before the loop below, or Changing would find the flag set and not list the tile
  // again.
  for (const int t : visit_) flags_[static_cast<std::size_t>(t)] &= ~kOther;
  stored_.clear();  // the tiles whose pixels the fill must store
  for (const int t : visit_) {
    const Content& c = now_[static_cast<std::size_t>(t)];
    if (c.kind == Content::kUniform && c.color == color) continue;
    Content& changing = Changing(t);  // listed as other again, until its runs are flushed
    if (c.kind != Content::kAnything && c.color == color) {
      changing.kind = Content::kWaiting;
      // From 0 even if the tile was waiting already, as the surface still holds all its runs.
      changing.matched = 0;
      waiting_ = true;
      continue;
    }
    stored_.push_back(t);
    flags_[static_cast<std::size_t>(t)] |= kStore;
    changing = {Content::kUniform, color, 0, 0, {}};
  }
  // Neighbours in a row of tiles as one run, so that an image is cleared a row of it
  // at a time rather than sixteen pixels at a time.
  const auto takes = [this](int t) {
    std::uint8_t& flags = flags_[static_cast<std::size_t>(t)];
    const bool store = flags & kStore;
    flags &= ~kStore;
    return store;
  };
  for (const int t : stored_) {
    if (!takes(t)) continue;  // stored with a neighbour already
    // The row's first tile: with 5 across, t = 7 gives 5. It keeps the run from wrapping into
    // another row.
    const int row = t / across_ * across_;
    int first = t, last = t;
    while (first > row && takes(first - 1)) --first;
    while (last + 1 < row + across_ && takes(last + 1)) ++last;
    const int y = t / across_ * kTileHeight;
    FillRect(surface, (first - row) * kTileWidth, y, std::min(surface.width, (last - row + 1) * kTileWidth) - 1,
             std::min(surface.height, y + kTileHeight) - 1, color);
  }
  fillColor_ = color;
}

void Tiles::Draw(Surface& surface, int t, const Segment& s) const {
  const int x = t % across_ * kTileWidth, y = t / across_ * kTileHeight;
  FillRect(surface, x + CornerX(s.from), y + CornerY(s.from), x + CornerX(s.to), y + CornerY(s.to), s.color);
}

// A waiting tile gets what it was to hold.
void Tiles::FlushTile(Surface& surface, int t) {
  Content& c = now_[static_cast<std::size_t>(t)];
  if (c.kind != Content::kWaiting) return;
  // Some runs did not come back, so their pixels have to go: with 1 of 2 matched, the tile is
  // filled, run 0 drawn again and run 1 dropped. If all came back, nothing is stored.
  if (c.matched < c.count) {
    FillTile(surface, t, c.color);
    for (int i = 0; i < c.matched; ++i) Draw(surface, t, c.segments[i]);
    // Zeroed because records are compared field by field, unused segments included.
    for (int i = c.matched; i < kMaxSegments; ++i) c.segments[i] = {};
    c.count = c.matched;
  }
  c.kind = c.count == 0 ? Content::kUniform : Content::kRuns;
  c.matched = 0;
}

void Tiles::Store(Surface& surface, int t, const Segment& s) {
  Content& c = Changing(t);
  if (c.kind == Content::kWaiting) {
    // Runs match only in their recorded order, as a later one may cover an earlier one.
    if (c.matched < c.count && c.segments[c.matched] == s) {
      ++c.matched;  // the surface holds it already
      return;
    }
    FlushTile(surface, t);
  }
  // Not so for kRuns, where the run may cross one of another colour and has to be drawn.
  if (c.kind == Content::kUniform && s.color == c.color) return;
  Draw(surface, t, s);
  if (c.kind == Content::kAnything) return;
  if (c.count == kMaxSegments) {
    c.kind = Content::kAnything;
    return;
  }
  c.kind = Content::kRuns;
  c.segments[c.count++] = s;
}

void Tiles::Run(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t color) {
  for (int ty = y1 / kTileHeight; ty <= y2 / kTileHeight; ++ty) {
    const int top = ty * kTileHeight;
    const int ya = std::max(y1, top) - top, yb = std::min(y2, top + kTileHeight - 1) - top;
    for (int tx = x1 / kTileWidth; tx <= x2 / kTileWidth; ++tx) {
      const int left = tx * kTileWidth;
      const int xa = std::max(x1, left) - left, xb = std::min(x2, left + kTileWidth - 1) - left;
      // On row 5, x 10..40 becomes 10..15, 0..15 and 0..8 in tiles 0, 1 and 2.
      Store(surface, ty * across_ + tx, {Corner(xa, ya), Corner(xb, yb), color});
    }
  }
}

void Tiles::Forget(Surface& surface, int x1, int y1, int x2, int y2) {
  for (int ty = y1 / kTileHeight; ty <= y2 / kTileHeight; ++ty)
    for (int tx = x1 / kTileWidth; tx <= x2 / kTileWidth; ++tx) {
      const int t = ty * across_ + tx;
      Changing(t);
      // Settled before the record is given up: the caller may overwrite only part of the tile, and
      // nothing else remembers the pending pixels.
      FlushTile(surface, t);
      now_[static_cast<std::size_t>(t)].kind = Content::kAnything;
    }
}

// Only a changed tile can be waiting.
void Tiles::Flush(Surface& surface) {
  if (!waiting_) return;
  for (const int t : changed_) FlushTile(surface, t);
  waiting_ = false;
}

TileMask Tiles::Differences(Surface& surface) {
  // Has to come first, since a waiting record does not describe what the surface holds.
  Flush(surface);
  TileMask mask;
  mask.across = across_;
  mask.down = down_;
  mask.marked.assign(now_.size(), 0);
  for (const int t : changed_) {
    const Content& c = now_[static_cast<std::size_t>(t)];
    mask.marked[static_cast<std::size_t>(t)] =
        c.kind == Content::kAnything || !(c == shown_[static_cast<std::size_t>(t)]);
  }
  return mask;
}

void Tiles::Shown(bool whole) {
  if (whole) shown_ = now_;
  // kOther stays set, as presenting a tile does not make it hold the last fill's colour.
  for (const int t : changed_) {
    shown_[static_cast<std::size_t>(t)] = now_[static_cast<std::size_t>(t)];
    flags_[static_cast<std::size_t>(t)] &= ~kChanged;
  }
  changed_.clear();
}

}  // namespace platform
