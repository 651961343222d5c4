// Circle objects on the heap: the area and perimeter of the circles of
// radius 1 and 3, each number in a real on the heap that its instance owns.
#include "runtime/rt.h"

using namespace rt;

using PREAL = Real*;

struct KOR : Object {
  static const TypeDescriptor TYPE;

  PREAL R;
  PREAL TER;  // the area, once TERULET has run
  PREAL KER;  // the perimeter, once KERULET has run

  void INIT(Real R0);  // constructor
  void DONE();         // destructor
  Real KERULET();
  Real TERULET();
};

using PKOR = KOR*;

const TypeDescriptor KOR::TYPE = TypeDescriptor::Of<KOR>();

void KOR::INIT(Real R0) {
  R = New<Real>();
  TER = New<Real>();
  KER = New<Real>();
  *R = R0;
}

void KOR::DONE() {
  Dispose(R);
  Dispose(TER);
  Dispose(KER);
}

Real KOR::KERULET() {
  *KER = 2.0 * *R * Pi();
  return *KER;
}

Real KOR::TERULET() {
  *TER = *R * *R * Pi();
  return *TER;
}

PKOR PK1, PK2;

void MainBlock() {
  PK1 = New<KOR>(&KOR::INIT, 1);
  WriteLn("Terület: "_cp, Field([] { return PK1->TERULET(); }, 8, 2));
  WriteLn("Kerület: "_cp, Field([] { return PK1->KERULET(); }, 8, 2));
  WriteLn();
  PK2 = New<KOR>(&KOR::INIT, 3);
  PK2->TERULET();
  PK2->KERULET();
  WriteLn("Terület: "_cp, Field(*PK2->TER, 8, 2));
  WriteLn("Kerület: "_cp, Field(*PK2->KER, 8, 2));
  Dispose(PK1, &KOR::DONE);
  Dispose(PK2, &KOR::DONE);
  ReadLn();
}
