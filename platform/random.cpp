#include "platform/random.h"

namespace platform {

RandomSource& Random() {
  static RandomSource source;  // created, and so seeded, on first use
  return source;
}

}  // namespace platform
