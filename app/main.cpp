// nagyito: four images, each shown seven ways; a key steps to the next.
#include <new>

#include "app/futtatas.h"
#include "app/inic.h"
#include "platform/backends/desktop_screen.h"
#include "platform/console.h"
#include "platform/descriptors.h"
#include "platform/graph.h"
#include "platform/halt.h"
#include "platform/terminal.h"

int main() {
  platform::KeepStandardDescriptorsOpen();
  platform::EndOnUncaughtExceptions();
  try {
    const platform::TerminalSession terminal;  // keys typed in the terminal count too
    platform::SetScreenOpener([] { return platform::OpenDesktopScreen(Cim); });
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
