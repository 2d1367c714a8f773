// A row is compared with memcmp first, which is fast; only a row that differs is
// searched for where, a chunk at a time. Changes far apart in one row stay apart, so
// that two windows side by side are presented as two rectangles, not one across the
// screen.
#include "platform/changes.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Unchanged pixels narrower than this between two changes join them: a rectangle more
// costs about as much as presenting that many pixels.
constexpr int kGap = 32;
constexpr int kChunk = 32;  // bytes compared at a time where nothing changed

struct Run {
  int first, last;
};

// The runs of changed pixels in one row, joined across gaps narrower than kGap.
void ChangedRuns(const std::uint8_t* a, const std::uint8_t* b, int width, std::vector<Run>& runs) {
  runs.clear();
  for (int x = 0; x < width;) {
    while (x + kChunk <= width && std::memcmp(a + x, b + x, kChunk) == 0) x += kChunk;
    while (x < width && a[x] == b[x]) ++x;
    if (x == width) break;
    int last = x;
    for (int at = x + 1; at < width && at - last <= kGap; ++at)
      if (a[at] != b[at]) last = at;
    runs.push_back({x, last});
    x = last + 1;
  }
}

// The smallest rectangle holding both.
Area Bound(const Area& a, const Area& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::vector<Area> ChangedAreas(const Surface& before, const Surface& now, const TileMask* look) {
  std::vector<Area> done;
  std::vector<Area> open;  // reaching down to the row before
  std::vector<Area> next;  // reaching down to this row
  std::vector<Run> runs, spanRuns;
  std::vector<Run> spans;  // the pixel columns to compare in this band of tiles
  const auto width = static_cast<std::size_t>(now.width);
  for (int y = 0; y < now.height; ++y) {
    if (y % kTileHeight == 0) {
      spans.clear();
      if (look == nullptr) {
        spans.push_back({0, now.width - 1});
      } else {
        const std::uint8_t* marked = look->marked.data() + static_cast<std::size_t>(y / kTileHeight) * look->across;
        for (int tx = 0; tx < look->across;) {
          if (!marked[tx]) {
            ++tx;
            continue;
          }
          const int first = tx;
          while (tx < look->across && marked[tx]) ++tx;
          spans.push_back({first * kTileWidth, std::min(tx * kTileWidth, now.width) - 1});
        }
      }
    }
    if (spans.empty()) {  // nothing to compare in this band: what is open ends above it
      done.insert(done.end(), open.begin(), open.end());
      open.clear();
      y += kTileHeight - 1 - y % kTileHeight;
      continue;
    }
    const std::uint8_t* a = before.pixels.data() + y * width;
    const std::uint8_t* b = now.pixels.data() + y * width;
    runs.clear();
    for (const Run& span : spans) {
      const int spanWidth = span.last - span.first + 1;
      if (std::memcmp(a + span.first, b + span.first, static_cast<std::size_t>(spanWidth)) == 0) continue;
      ChangedRuns(a + span.first, b + span.first, spanWidth, spanRuns);
      for (const Run& run : spanRuns) runs.push_back({run.first + span.first, run.last + span.first});
    }
    // A run continues the open area it overlaps (within a gap); areas no run continues
    // are done.
    next.clear();
    for (const Run& run : runs) {
      const auto joins = [&](const Area& area) {
        return run.first <= area.x + area.width - 1 + kGap && run.last >= area.x - kGap;
      };
      Area area{run.first, y, run.last - run.first + 1, 1};
      for (auto it = open.begin(); it != open.end();) {
        if (!joins(*it)) {
          ++it;
          continue;
        }
        area = Bound(area, *it);
        it = open.erase(it);
      }
      // Runs of this row joined through one area become one.
      if (!next.empty() && area.x <= next.back().x + next.back().width - 1 + kGap)
        next.back() = Bound(next.back(), area);
      else
        next.push_back(area);
    }
    done.insert(done.end(), open.begin(), open.end());
    std::swap(open, next);
  }
  done.insert(done.end(), open.begin(), open.end());
  std::sort(done.begin(), done.end(), [](const Area& p, const Area& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  return done;
}

void CopyAreas(const Surface& from, const std::vector<Area>& areas, Surface& to) {
  for (const Area& area : areas)
    for (int y = area.y; y < area.y + area.height; ++y)
      std::memcpy(&to.At(area.x, y), &from.pixels[static_cast<std::size_t>(y) * from.width + area.x],
                  static_cast<std::size_t>(area.width));
}

}  // namespace platform
