/*
 * Builds the four tables in FT and then shows them in turn, drawing, describing and waiting for a
 * key each time.
 */
#include "app/futtatas.h"

#include <string>

#include "app/globalisok.h"
#include "app/inic.h"
#include "panels/elkiemeles.h"
#include "panels/kicsinyites.h"
#include "panels/kirajzol.h"
#include "panels/nagyitas.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/keyboard.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

void Bemutatas(const FuggvenyTabla& T) {
  Inic();
  Kirajzol(A[1], T);
  NagyitDuplazva(A[2], T);
  NagyitAtlagolva(A[3], T);
  KicsinyitElhagyva(A[4], T);
  KicsinyitAtlagolva(A[5], T);
  Elkiemeles(A[6], T, Eszak);
  Elkiemeles(A[7], T, EszakKelet);
}

void Futtatas() {
  // The river map has to be there before Bemutatas first opens the screen: an X11 window takes its
  // icon from FT[0].
  FolyoGeneralas(FT[0]);
  Feltolt(ForgEllipszFv, 0.1, 0.1, FT[1]);
  Feltolt(Sin_SinFv, 0.1, 0.1, FT[2]);
  Feltolt(X_YFv, 0.1, 0.1, FT[3]);

  for (std::int32_t T = 0; T <= 3; ++T) {
    Bemutatas(FT[T]);
    // T counts from 0 and the text from 1: T = 0 gives "Demonstration 1 of 4" and "go on.", T = 3
    // gives "4 of 4" and "end."
    platform::DescribeSurface("Demonstration " + std::to_string(T + 1) + " of 4: press a key to " +
                              (T < 3 ? "go on." : "end."));
    platform::ReadKey();  // which key does not matter
  }
  platform::CloseGraph();
}
