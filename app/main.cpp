// nagyito: four images, each shown seven ways; a key steps to the next.
#include "app/futtatas.h"
#include "app/inic.h"
#include "platform/graph.h"
#include "platform/terminal.h"

int main() {
  const platform::TerminalSession terminal;  // keys typed in the terminal count too
  platform::SetWindowTitle(Cim);
  Futtatas();
  return 0;
}
