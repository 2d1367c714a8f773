// A window of the screen layout: corners in absolute screen coordinates, a label
// and the colour of its frame and label.
#pragma once

#include "platform/checked.h"
#include "platform/short_string.h"

using platform::Int16;
using platform::ShortString;

struct Pont {
  Int16 X;
  Int16 Y;
};

struct Ablak {
  Pont BF;  // top-left corner
  Pont JA;  // bottom-right corner
  ShortString Cimke;
  Int16 Szin;
};
