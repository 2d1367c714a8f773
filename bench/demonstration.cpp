// Kept in step with app/futtatas.cpp by hand: the same calls in the same order.
#include "bench/demonstration.h"

#include <memory>

#include "app/globalisok.h"
#include "app/inic.h"
#include "panels/elkiemeles.h"
#include "panels/kicsinyites.h"
#include "panels/kirajzol.h"
#include "panels/nagyitas.h"
#include "platform/graph.h"
#include "platform/random.h"
#include "platform/backends/screen_headless.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

namespace bench {

// Closes any open screen before setting the opener, so the size given here holds for the next one.
void OpenHeadless(int width, int height) {
  platform::CloseGraph();
  platform::SetScreenOpener(
      [width, height] { return std::make_unique<platform::HeadlessScreen>(width, height); });
}

// The source is made anew on each call, so earlier random draws do not carry over into the map.
FuggvenyTabla RiverMap() {
  FuggvenyTabla table;
  platform::RandomSource fresh;
  FolyoGeneralas(table, fresh);
  return table;
}

// The function and both 0.1 steps must match what Futtatas uses for FT[2], or another picture is
// measured.
FuggvenyTabla SampledTable() {
  FuggvenyTabla table;
  Feltolt(Sin_SinFv, 0.1, 0.1, table);
  return table;
}

// Inic goes first because it fills in the windows in A that the panels draw into.
void DrawDemonstration(const FuggvenyTabla& table) {
  Inic();
  Kirajzol(A[1], table);
  NagyitDuplazva(A[2], table);
  NagyitAtlagolva(A[3], table);
  KicsinyitElhagyva(A[4], table);
  KicsinyitAtlagolva(A[5], table);
  Elkiemeles(A[6], table, Eszak);
  Elkiemeles(A[7], table, EszakKelet);
}

}  // namespace bench
