// Unit MINTA9U2: the descendant mean-value object type, whose virtual
// SZAMOL computes the arithmetic mean; it replaces ADAT's for every call,
// also for the one inside ADAT's VEGREHAJT.
#pragma once

#include "feladatok/feladat11/minta_09/minta9u1.h"
#include "runtime/rt.h"

struct BADAT : ADAT {
  static const rt::TypeDescriptor TYPE;

  void SZAMOL() override;
  // Halves both numbers; the mean is left as it is.
  void CSOKKENT();
};

using PBADAT = BADAT*;
