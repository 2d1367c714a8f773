// The run's random source: one MT19937, seeded with 0 on first use, never reseeded.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The draws a random walk takes; tests script them.
class RandomDraws {
 public:
  virtual ~RandomDraws() = default;
  virtual double Real() = 0;
  virtual std::uint32_t Below(std::uint32_t n) = 0;
};

class RandomSource final : public RandomDraws {
 public:
  // u / 2^32 of the next output u: a real in [0, 1).
  double Real() override { return static_cast<double>(generator_()) / 4294967296.0; }
  // (u * n) shr 32 of the next output u: an integer below n; n = 0 gives 0 and
  // still consumes an output.
  std::uint32_t Below(std::uint32_t n) override {
    return static_cast<std::uint32_t>((std::uint64_t{generator_()} * n) >> 32);
  }

 private:
  std::mt19937 generator_{0};
};

inline RandomSource& Random() {
  static RandomSource source;  // created, and so seeded, on first use
  return source;
}

}  // namespace platform
