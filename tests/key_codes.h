// Key codes written as a list in the tests: {} for none, {'a'}, {0, 59} for F1.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/keys.h"

inline platform::KeyCodes Codes(std::initializer_list<std::uint8_t> codes) {
  platform::KeyCodes k;
  for (std::uint8_t c : codes) k.code[k.count++] = c;
  return k;
}
