// What the death tests share. On Linux they fork the test process, and ctest runs each
// test in a process of its own, so process-wide state (the random source, the graphics
// layer) starts from scratch in each. No flag is set from a static initializer here:
// the test library's own initializers run later and overwrite it.
#pragma once

#include <gtest/gtest.h>

// The line a failed range check writes, as a regular expression.
#ifdef _WIN32
// GoogleTest's regular expressions on Windows have no brackets and no counts.
inline constexpr const char* kRuntimeError201 =
    "Runtime error 201 at \\$\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\n";
#else
inline constexpr const char* kRuntimeError201 = "Runtime error 201 at \\$[0-9A-F]{16}\n";
#endif
