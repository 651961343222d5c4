// Mean-value object hierarchy, a static method of the same name: the
// descendant BADAT (unit MINTA7U2) replaces SZAMOL of ADAT (unit MINTA7U1)
// by one that computes the arithmetic mean.
#include "feladatok/feladat11/minta_07/minta7u1.h"
#include "feladatok/feladat11/minta_07/minta7u2.h"
#include "runtime/rt.h"

using namespace rt;

PADAT PW;
PBADAT PW1;

void MainBlock() {
  WriteLn("7. feladat: az ős Szamol metódusának felülbírálása "_cp);
  WriteLn("Az ős objektum"_cp);
  PW = New<ADAT>(&ADAT::INIT, 1, 2);
  PW->SZAMOL();
  WriteLn();
  Write("A származtatott objektum "_cp);
  WriteLn("Szamol metódusa számtani közepet számol "_cp);
  PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  PW1->SZAMOL();
  Dispose(PW, &ADAT::DONE);
  Dispose(PW1, &BADAT::DONE);
  ReadLn();
}
