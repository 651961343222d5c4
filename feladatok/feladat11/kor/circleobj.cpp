// Circle objects in static storage: the area and perimeter of a circle of
// the radius read, and of the unit circle.
#include "runtime/rt.h"

using namespace rt;

struct KOR {
  Real R;
  Real TER;  // the area, once TERULET has run
  Real KER;  // the perimeter, once KERULET has run

  void INIT(Real R0);
  Real TERULET();
  Real KERULET();
};

void KOR::INIT(Real R0) { R = R0; }

Real KOR::TERULET() {
  TER = R * R * Pi();
  return TER;
}

Real KOR::KERULET() {
  KER = 2.0 * R * Pi();
  return KER;
}

KOR K1, K2;
Real SUG;

void MainBlock() {
  Write("Kör sugara: "_cp);
  ReadLn(SUG);
  K1.INIT(SUG);
  WriteLn("Terület : "_cp, Field([] { return K1.TERULET(); }, 5, 2));
  WriteLn("Kerület : "_cp, Field([] { return K1.KERULET(); }, 5, 2));
  WriteLn();
  K2.INIT(1);
  WriteLn("Terület : "_cp, Field([] { return K2.TERULET(); }, 5, 2));
  WriteLn("Kerület : "_cp, Field([] { return K2.KERULET(); }, 5, 2));
  ReadLn();
}
