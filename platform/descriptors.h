// The standard descriptors at start-up. A program started with one of them closed
// would hand that number to the next file it opens (the display connection, say),
// and what it writes to "standard error" would land there.
#pragma once

namespace platform {

// Opens /dev/null on each of standard input, output and error that is closed, output
// for reading only so that writes to it still fail. Call it first, before anything
// opens a file.
void KeepStandardDescriptorsOpen();

}  // namespace platform
