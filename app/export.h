// nagyito --export: the run itself, on a screen with no window, each frame written
// as a picture when the program waits for its key.
#pragma once

#include "app/options.h"

// Writes DIR/demo1.png .. DIR/demo4.png for options.exportDir, making the directory
// and its missing parents first, and returns the exit status, 0. A failure is one
// line on standard error and status 2 (out of memory: 1; a failed range check: 201,
// as in a window), with every old picture back and nothing of the run left behind;
// so too when an ending signal kills it.
int ExportPictures(const Options& options);
