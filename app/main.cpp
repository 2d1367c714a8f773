// nagyito: four images, each shown seven ways; a key steps to the next.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/export.h"
#include "app/futtatas.h"
#include "app/inic.h"
#include "app/options.h"
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
#include "platform/backends/desktop_screen.h"
#else
#include "app/desktop_linux.h"
#endif
#include "platform/console.h"
#include "platform/descriptors.h"
#include "platform/graph_screen.h"
#include "platform/halt.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  platform::KeepStandardDescriptorsOpen();
  platform::EndOnUncaughtExceptions();
  try {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    const char* backend = nullptr;  // one window system only
#else
    const char* backend = std::getenv("NAGYITO_BACKEND");
#endif
    const ParsedOptions parsed = ParseOptions(argc, argv, std::getenv("NAGYITO_SCALE"), backend);
    if (parsed.end) {
      // Text that could not be written fails as an export's pictures do: one line, status 2.
      if (std::fputs(parsed.out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "nagyito: write error: %s\n", std::strerror(errno));
        return 2;
      }
      std::fputs(parsed.err.c_str(), stderr);
      return parsed.status;
    }
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // no picture library there
    if (!parsed.options.exportDir.empty()) return ExportPictures(parsed.options);
#endif
    const platform::TerminalSession terminal;  // keys typed in the terminal count too
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    platform::SetScreenOpener([scale = parsed.options.scale] { return platform::OpenDesktopScreen(Cim, scale); });
#else
    platform::SetScreenOpener(
        [options = parsed.options] { return OpenLinuxDesktop(options.backend, Cim, options.scale); });
#endif
    Futtatas();
  } catch (const std::bad_alloc&) {
    // Unwound by now: the terminal is back, and a screen that was being opened is closed.
    if (platform::GraphScreen() == nullptr) {
      platform::WriteConsoleLine(GrafikaHiba);
      platform::Halt(1);
    }
    platform::HaltOutOfMemory();
  }
  return 0;
}
