/*
 * Methods of ADAT: INIT stores both numbers and clears Z, and SZAMOL sets Z to sqrt(X*Y).
 */
#include "feladatok/feladat11/minta_03/minta3u.h"

using namespace rt;

void ADAT::INIT(Real X1, Real Y1) {
  X = X1;
  Y = Y1;
  Z = 0;
}

void ADAT::SZAMOL() { Z = Sqrt(X * Y); }

void ADAT::KIIR() {
  WriteLn("Az ", Field(X, 5, 1), " és"_cp, Field(Y, 5, 1),
          " mértani közepe: "_cp, Field(Z, 6, 2));
}
