// Single pixels replay as offset and value pairs, in one loop without branches for
// each unbroken stretch of them; fills and lines replay as the runs they were.
#include "bench/store_trace.h"

#include <cstring>

#include "platform/graph_screen.h"

namespace bench {

StoreTrace StoreTrace::Record(const std::function<void()>& draw) {
  StoreTrace trace;
  platform::ObserveStores([&trace](std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
    trace.Add(offset, count, step, color);
  });
  draw();
  platform::ObserveStores(nullptr);
  return trace;
}

void StoreTrace::Add(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color) {
  stores_ += count;
  if (count != 1) {
    runs_.push_back({offset, step, count, false, color});
    return;
  }
  if (runs_.empty() || !runs_.back().single) runs_.push_back({offsets_.size(), 0, 0, true, 0});
  ++runs_.back().count;
  offsets_.push_back(static_cast<std::uint32_t>(offset));
  values_.push_back(color);
}

void StoreTrace::Replay(std::uint8_t* pixels) const {
  for (const Run& run : runs_) {
    const std::size_t count = run.count;
    if (run.single) {
      const std::uint32_t* offset = offsets_.data() + run.offset;
      const std::uint8_t* value = values_.data() + run.offset;
      for (std::size_t i = 0; i < count; ++i) pixels[offset[i]] = value[i];
    } else if (run.step == 1) {
      std::memset(pixels + run.offset, run.color, count);
    } else {
      std::uint8_t* at = pixels + run.offset;
      const std::size_t step = run.step;
      for (std::size_t i = 0; i < count; ++i, at += step) *at = run.color;
    }
  }
}

}  // namespace bench
