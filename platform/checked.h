// Checked numbers: every store of a byte or 16-bit value and every array index is
// range checked; a violation ends the program with runtime error 201.
// Arithmetic on these values happens at 32-bit width (they convert to std::int32_t).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform {

// Closes the screen, writes "Runtime error 201 at $<address>" and exits with 201.
[[noreturn, gnu::cold, gnu::noinline]] void RangeError();

template <class Raw>
class Checked {
 public:
  constexpr Checked() = default;

  // Implicit on purpose: every store into a checked value is a checked narrowing.
  template <class T>
  requires std::is_integral_v<T>
  constexpr Checked(T value) {  // NOLINT(google-explicit-constructor)
    if (!std::in_range<Raw>(value)) RangeError();
    raw_ = static_cast<Raw>(value);
  }
  template <class OtherRaw>
  constexpr Checked(Checked<OtherRaw> other) : Checked(other.raw()) {}  // NOLINT
  Checked(double) = delete;                                             // reals reach integers only through Round

  constexpr operator std::int32_t() const { return raw_; }  // NOLINT
  constexpr Raw raw() const { return raw_; }

 private:
  Raw raw_{};
};

using Int16 = Checked<std::int16_t>;  // coordinates, counts, sizes
using Byte = Checked<std::uint8_t>;   // cells
using Word = Checked<std::uint16_t>;  // colours

static_assert(sizeof(Byte) == 1 && sizeof(Int16) == 2);

// An array that keeps its declared index range Lo..Hi and checks every index.
template <class T, std::int32_t Lo, std::int32_t Hi>
struct Tomb {
  static_assert(Lo <= Hi);
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> elems{};

  static constexpr std::size_t Slot(std::int32_t index) {
    if (index < Lo || index > Hi) RangeError();
    return static_cast<std::size_t>(index - Lo);
  }
  constexpr T& operator[](std::int32_t index) { return elems[Slot(index)]; }
  constexpr const T& operator[](std::int32_t index) const { return elems[Slot(index)]; }
  // Wider indices would be cut to 32 bits before the check.
  T& operator[](std::int64_t) = delete;
  const T& operator[](std::int64_t) const = delete;
};

// The nearest integer, ties to even; a real outside the 64-bit range is a range violation.
inline std::int64_t Round(double value) {
  // nearbyint rounds ties to even under the default rounding mode, which the program
  // never changes; per pixel it costs no more than adding and taking away 1.5 * 2^52.
  const double nearest = std::nearbyint(value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(nearest >= -kLimit && nearest < kLimit)) RangeError();
  return static_cast<std::int64_t>(nearest);
}

}  // namespace platform
