// Where a drawing stored its bytes, in order, and a replay of those stores by plain
// loops with no viewport or range logic: the floor the drawing is measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

class StoreTrace {
 public:
  // What the graph layer stores into its surface while `draw` runs.
  static StoreTrace Record(const std::function<void()>& draw);

  void Add(std::size_t offset, std::size_t count, std::size_t step, std::uint8_t color);
  void Replay(std::uint8_t* pixels) const;

  std::size_t Stores() const { return stores_; }
  std::size_t SinglePixels() const { return values_.size(); }

 private:
  // Either `count` stores of `color`, `step` apart from `offset`, or (single) the
  // `count` single pixels from index `offset` of offsets_ and values_.
  struct Run {
    std::size_t offset;
    std::size_t step;
    std::size_t count;
    bool single;
    std::uint8_t color;
  };
  std::vector<Run> runs_;
  std::vector<std::uint32_t> offsets_;  // surfaces hold fewer than 2^31 pixels
  std::vector<std::uint8_t> values_;
  std::size_t stores_ = 0;
};

}  // namespace bench
