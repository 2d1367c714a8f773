// The command line. Without options the program runs as it always has.
#pragma once

#include <string>

// The surface an export draws on, unless --size says otherwise.
inline constexpr int kExportWidth = 640;
inline constexpr int kExportHeight = 480;
inline constexpr int kMaxExportSide = 16384;  // as large as a window may be

// The window system a Linux window opens on (NAGYITO_BACKEND).
enum class Backend { Automatic, X11, Wayland };

struct Options {
  int scale = 0;  // 0: the desktop's own setting (an export: 1)
  // Set: write the four frames as pictures into this directory instead of showing them.
  std::string exportDir;
  int width = kExportWidth;  // of an export's surface
  int height = kExportHeight;
  Backend backend = Backend::Automatic;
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

// `scaleVariable` is NAGYITO_SCALE's value, or null; the option overrides it. An
// export never reads it: the variable is about the display, and an export has none.
// `backendVariable` is NAGYITO_BACKEND's, or null; read only where a window opens.
ParsedOptions ParseOptions(int argc, char** argv, const char* scaleVariable, const char* backendVariable = nullptr);
