// A range fault in the page's engine, found where the direct drawing loops run as
// vectors: the sum below 0 must still send the edge image the checked way, which ends
// the program with its runtime error line and 201. Run under Node; ctest reads both.
#include <memory>

#include "app/globalisok.h"
#include "app/inic.h"
#include "panels/elkiemeles.h"
#include "platform/backends/headless/screen_headless.h"
#include "platform/graph_screen.h"

int main() {
  platform::SetScreenOpener([] { return std::make_unique<platform::HeadlessScreen>(640, 480); });
  Inic();
  static FuggvenyTabla T;
  T.N = 9;
  T.M = 9;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) T.FV[i][j] = 255;
  T.FV[2][3] = 0;  // above a bright cell, and above-right of one: 128 + 0 + 0 - 2 x 255
  T.FV[2][4] = 0;
  Elkiemeles(A[7], T, EszakKelet);
  return 0;  // the fault was missed
}
