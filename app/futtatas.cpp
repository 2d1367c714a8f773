#include "app/futtatas.h"

#include "app/bemutatas.h"
#include "app/globalisok.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

void Futtatas() {
  FolyoGeneralas(FT[0]);
  Feltolt(ForgEllipszFv, 0.1, 0.1, FT[1]);
  Feltolt(Sin_SinFv, 0.1, 0.1, FT[2]);
  Feltolt(X_YFv, 0.1, 0.1, FT[3]);

  for (std::int32_t T = 0; T <= 3; ++T) {
    Bemutatas(FT[T]);
    platform::ReadKey();  // which key does not matter
  }
  platform::CloseGraph();
}
