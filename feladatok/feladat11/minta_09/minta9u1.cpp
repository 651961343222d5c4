/*
 * ADAT keeps two numbers and their mean in three reals on the heap. INIT allocates them, SZAMOL
 * stores and prints the geometric mean, KIIR shows all three, and DONE frees them.
 */
#include "feladatok/feladat11/minta_09/minta9u1.h"

using namespace rt;

const TypeDescriptor ADAT::TYPE = TypeDescriptor::Of<ADAT>();

void ADAT::INIT(Real X1, Real Y1) {
  PX = New<Real>();
  PY = New<Real>();
  PZ = New<Real>();
  *PX = X1;
  *PY = Y1;
  *PZ = 0;
}

void ADAT::DONE() {
  Dispose(PX);
  Dispose(PY);
  Dispose(PZ);
}

void ADAT::SZAMOL() {
  *PZ = Sqrt(*PX * *PY);
  WriteLn("Mértani közép: "_cp, Field(*PZ, 5, 2));
}

// The tests expect an instance whose INIT never ran to stop here with exit code 210.
void ADAT::VEGREHAJT() { Checked(this)->SZAMOL(); }

void ADAT::KIIR() {
  WriteLn("Az ", Field(*PX, 5, 1), " és"_cp, Field(*PY, 5, 1),
          " mértani közepe: "_cp, Field(*PZ, 6, 2));
}
