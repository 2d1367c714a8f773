#include "panels/kepterulet.h"

#include "platform/graph.h"

using namespace platform;

void KepTerulet(Ablak A) { SetViewPort(A.BF.X + 2, A.BF.Y + 1 + TextHeight(" "), A.JA.X - 2, A.JA.Y - 2, ClipOff); }
