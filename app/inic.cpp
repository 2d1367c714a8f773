/*
 * Opens the screen, derives the layout from its largest coordinates and draws the frame, title and
 * windows. The measures and A are globals that the panels read afterwards, so Inic must run before
 * any panel. It returns only if the screen opened; otherwise it halts with status 1.
 */
#include "app/inic.h"

#include "app/globalisok.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/halt.h"

using namespace platform;

// Handed to InitGraph, which records it; where driver files would be looked for.
constexpr std::string_view Hol_A_BGI = "C:\\GRAFIKA";

void Inic() {
  std::int16_t GrDriver = Detect;
  std::int16_t GrMode = 0;  // chosen by the detection
  InitGraph(GrDriver, GrMode, Hol_A_BGI);
  if (GraphResult() != grOk) {
    WriteConsoleLine(GrafikaHiba);
    Halt(1);
  }
  SetBkColor(0);
  ClearDevice();
  XMax = GetMaxX();
  YMax = GetMaxY();
  XMin = 0;
  YMin = 0;
  SetColor(15);
  Rectangle(XMin, YMin, XMax, YMax);
  Szel = XMax / 2 - 4;
  Mag = YMax / 2 - TextHeight(" ");
  SetTextJustify(CenterText, TopText);
  OutTextXY(Szel + 1, 2, Cim);

  // On a screen 640 wide XMax is 639, so Szel is 319 - 4 = 315, JobbX is 637 - 315 = 322 and
  // KozepX is 637 - 157 = 480.
  const Int16 JobbX = XMax - 2 - Szel;       // left edge of the right half
  const Int16 KozepX = XMax - 2 - Szel / 2;  // splits the bottom-right quarter
  const Int16 AlsoY = YMax - 2 - Mag;        // top edge of the bottom half
  const Int16 KozepY = YMax - 2 - Mag / 2;
  A[1] = {{2, 10}, {Szel - 2, Mag + 8}, "Eredeti", 4};
  A[2] = {{JobbX, 10}, {XMax - 2, Mag + 8}, "Nagy\xA1t\xA0s dupl\xA0zva", 1};
  A[3] = {{2, AlsoY}, {Szel - 2, YMax - 2}, "Nagy\xA1t\xA0s \xA0tlagolva", 2};
  A[4] = {{JobbX, AlsoY}, {KozepX, KozepY}, "Elhagy\xA2 kicsny\xA1t\x82s", 14};
  A[5] = {{KozepX, AlsoY}, {XMax - 2, KozepY}, "Atlag-kicsiny\xA1t\x82s", 14};
  A[6] = {{JobbX, KozepY}, {KozepX, YMax - 2}, "\x90lkiemel\x82s:\x90", 3};
  A[7] = {{KozepX, KozepY}, {XMax - 2, YMax - 2}, "\x90lkiemel\x82s:\x90-K", 3};

  for (std::int32_t I = 1; I <= 7; ++I) {
    const Ablak& W = A[I];
    SetColor(W.Szin);
    SetViewPort(W.BF.X, W.BF.Y, W.JA.X, W.JA.Y, ClipOn);
    // Coordinates now count from the viewport's corner. With Szel 315 the first window spans 2 to
    // 313, so its frame ends at 311 - 4 = 307 and its label is centred on 155.
    Rectangle(0, 0, W.JA.X - W.BF.X - 4, W.JA.Y - W.BF.Y - 4);
    OutTextXY((W.JA.X - W.BF.X) / 2, 1, W.Cimke);
  }
}
