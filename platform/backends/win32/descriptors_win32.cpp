#include "platform/descriptors.h"

namespace platform {

// A Windows process without standard handles gets null ones, which no file it opens
// can take the place of.
void KeepStandardDescriptorsOpen() {}

}  // namespace platform
