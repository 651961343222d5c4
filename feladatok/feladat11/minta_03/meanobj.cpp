// Mean-value object in static storage: two numbers and their geometric
// mean, with the object type from the unit MINTA3U.
#include "feladatok/feladat11/minta_03/minta3u.h"
#include "runtime/rt.h"

using namespace rt;

ADAT W;

void MainBlock() {
  WriteLn("3. feladat: objektum használata "_cp);
  W.INIT(1, 2);
  W.SZAMOL();
  W.KIIR();
  ReadLn();
}
