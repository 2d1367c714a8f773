// The page's standard descriptors are its console and are always there; looking would
// also bring the whole file system into the page.
#include "platform/descriptors.h"

namespace platform {

void KeepStandardDescriptorsOpen() {}

}  // namespace platform
