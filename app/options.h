// The command line. Without options the program runs as it always has.
#pragma once

#include <string>

struct Options {
  int scale = 0;  // 0: the desktop's own setting
};

// What the command line asks for, or, when it asks only for the usage or the version,
// or is wrong, the text to print and the status to end with.
struct ParsedOptions {
  Options options;
  bool end = false;
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// `scaleVariable` is NAGYITO_SCALE's value, or null; the option overrides it.
ParsedOptions ParseOptions(int argc, char** argv, const char* scaleVariable);
