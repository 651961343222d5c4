// Two farthest points: reads 2 to 20 points of the plane and prints the two
// that lie farthest apart and their distance.
#include "gyakorlo_feladatok/points/tavm.h"
#include "runtime/rt.h"

using namespace rt;

PONTOK PONTHALMAZ;

void MainBlock() {
  OLVAS(PONTHALMAZ);
  TAVOLSAG(PONTHALMAZ);
  WriteLn();
  WriteLn("Két legtávolabbi pont x1: "_cp, Field(PONTHALMAZ.PONT1.XKOORD, 4, 0),
          "  y1: ", Field(PONTHALMAZ.PONT1.YKOORD, 4, 0));
  WriteLn("                      x2: ", Field(PONTHALMAZ.PONT2.XKOORD, 4, 0),
          "  y2: ", Field(PONTHALMAZ.PONT2.YKOORD, 4, 0));
  WriteLn();
  WriteLn("A két pont távolsága: "_cp, Field(PONTHALMAZ.MAXTAV, 10, 2));
  ReadLn();
}
