/*
 * BADAT gets a type descriptor under ADAT and its own SZAMOL, which stores and prints the
 * arithmetic mean.
 */
#include "feladatok/feladat11/minta_07/minta7u2.h"

using namespace rt;

const TypeDescriptor BADAT::TYPE = TypeDescriptor::Of<BADAT, ADAT>();

void BADAT::SZAMOL() {
  *PZ = (*PX + *PY) / 2.0;
  // Width 5 and 2 decimals: the mean of 1 and 2 prints as " 1.50".
  WriteLn("Számtani közép: "_cp, Field(*PZ, 5, 2));
}

void BADAT::CSOKKENT() {
  *PX = *PX / 2.0;
  *PY = *PY / 2.0;
}
