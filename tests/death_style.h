// Death tests run in a freshly started copy of the test binary, so process-wide state
// (the random source, the graphics layer) starts from scratch in each.
#pragma once

#include <gtest/gtest.h>

inline const bool kFreshProcessDeathTests = [] {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}();

// The line a failed range check writes, as a regular expression.
inline constexpr const char* kRuntimeError201 = "Runtime error 201 at \\$[0-9A-F]{16}\n";
