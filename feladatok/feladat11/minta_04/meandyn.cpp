// Mean-value object on the heap: two numbers and their geometric mean, in
// an instance of the unit MINTA4U's object type reached through a pointer.
#include "feladatok/feladat11/minta_04/minta4u.h"
#include "runtime/rt.h"

using namespace rt;

PADAT PW;

void MainBlock() {
  WriteLn("4. feladat: dinamikus objektumpéldány"_cp);
  PW = New<ADAT>();
  PW->INIT(1, 2);
  PW->SZAMOL();
  PW->KIIR();
  Dispose(PW);
  ReadLn();
}
