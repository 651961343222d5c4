// Mean-value object hierarchy, inheritance: the descendant BADAT (unit
// MINTA6U2) computes and writes with the methods it inherits from ADAT
// (unit MINTA6U1) and adds one of its own.
#include "feladatok/feladat11/minta_06/minta6u1.h"
#include "feladatok/feladat11/minta_06/minta6u2.h"
#include "runtime/rt.h"

using namespace rt;

PADAT PW;
PBADAT PW1;

void MainBlock() {
  WriteLn("6. feladat: öröklődés "_cp);
  WriteLn("Az ős objektum"_cp);
  PW = New<ADAT>(&ADAT::INIT, 1, 2);
  PW->SZAMOL();
  PW->KIIR();
  WriteLn();
  WriteLn("A származtatott objektum"_cp);
  PW1 = New<BADAT>(&BADAT::INIT, 1, 2);
  PW1->SZAMOL();
  PW1->KIIR();
  WriteLn("Felére csökkentett adattal"_cp);
  PW1->CSOKKENT();
  PW1->SZAMOL();
  PW1->KIIR();
  Dispose(PW, &ADAT::DONE);
  Dispose(PW1, &BADAT::DONE);
  ReadLn();
}
