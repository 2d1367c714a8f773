/*
 * Lays out the screen through Inic and then draws table T into windows A[1] to A[7], whose places
 * Inic has just recorded.
 */
#include "app/bemutatas.h"

#include "app/globalisok.h"
#include "app/inic.h"
#include "panels/elkiemeles.h"
#include "panels/kicsinyites.h"
#include "panels/kirajzol.h"
#include "panels/nagyitas.h"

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
