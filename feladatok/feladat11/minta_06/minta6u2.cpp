/*
 * BADAT gets a type descriptor naming ADAT as its ancestor, and a CSOKKENT that halves both
 * numbers.
 */
#include "feladatok/feladat11/minta_06/minta6u2.h"

using namespace rt;

const TypeDescriptor BADAT::TYPE = TypeDescriptor::Of<BADAT, ADAT>();

void BADAT::CSOKKENT() {
  *PX = *PX / 2.0;
  *PY = *PY / 2.0;
}
