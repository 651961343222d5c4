// Mean-value object hierarchy, a virtual method: VEGREHAJT of ADAT (unit
// MINTA9U1) reaches the SZAMOL of the instance's own type, so for a BADAT
// instance (unit MINTA9U2) it computes the arithmetic mean.
#include "feladatok/feladat11/minta_09/minta9u1.h"
#include "feladatok/feladat11/minta_09/minta9u2.h"
#include "runtime/rt.h"

using namespace rt;

PADAT PW;
PBADAT PW1;

void MainBlock() {
  WriteLn("9. feladat: Szamol metódus virtuális, bezáródás megszűnik"_cp);
  WriteLn("Az ős objektum"_cp);
  PW = New<ADAT>(&ADAT::INIT, 1, 2);
  PW->VEGREHAJT();
  WriteLn();
  WriteLn("A származtatott objektum"_cp);
  WriteLn("A virtuális Metódus bezáródása megszűnik "_cp);
  PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  PW1->VEGREHAJT();
  Dispose(PW, &ADAT::DONE);
  Dispose(PW1, &BADAT::DONE);
  ReadLn();
}
