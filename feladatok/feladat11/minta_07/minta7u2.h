// Unit MINTA7U2: the descendant mean-value object type, whose SZAMOL
// computes the arithmetic mean instead. It is a static method: it replaces
// ADAT's only for calls made through the type BADAT.
#pragma once

#include "feladatok/feladat11/minta_07/minta7u1.h"
#include "runtime/rt.h"

struct BADAT : ADAT {
  static const rt::TypeDescriptor TYPE;

  void SZAMOL();
  // Halves both numbers; the mean is left as it is.
  void CSOKKENT();
};

using PBADAT = BADAT*;
