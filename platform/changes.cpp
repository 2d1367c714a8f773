// A row is compared with memcmp first, which is fast; only a row that differs is
// searched for where.
#include "platform/changes.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::vector<Area> ChangedAreas(const Surface& before, const Surface& now) {
  std::vector<Area> areas;
  const auto width = static_cast<std::size_t>(now.width);
  bool inBand = false;
  for (int y = 0; y < now.height; ++y) {
    const std::uint8_t* a = before.pixels.data() + y * width;
    const std::uint8_t* b = now.pixels.data() + y * width;
    if (std::memcmp(a, b, width) == 0) {
      inBand = false;
      continue;
    }
    const auto first = static_cast<int>(std::mismatch(a, a + width, b).first - a);
    int last = now.width - 1;
    while (a[last] == b[last]) --last;
    if (!inBand) {
      areas.push_back({first, y, last - first + 1, 1});
      inBand = true;
      continue;
    }
    Area& band = areas.back();
    const int right = std::max(band.x + band.width - 1, last);
    band.x = std::min(band.x, first);
    band.width = right - band.x + 1;
    ++band.height;
  }
  return areas;
}

void CopyAreas(const Surface& from, const std::vector<Area>& areas, Surface& to) {
  for (const Area& area : areas)
    for (int y = area.y; y < area.y + area.height; ++y)
      std::memcpy(&to.At(area.x, y), &from.pixels[static_cast<std::size_t>(y) * from.width + area.x],
                  static_cast<std::size_t>(area.width));
}

}  // namespace platform
