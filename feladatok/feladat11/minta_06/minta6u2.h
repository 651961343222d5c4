// Unit MINTA6U2: the descendant mean-value object type, which inherits
// everything from ADAT and adds CSOKKENT.
#pragma once

#include "feladatok/feladat11/minta_06/minta6u1.h"
#include "runtime/rt.h"

struct BADAT : ADAT {
  static const rt::TypeDescriptor TYPE;

  // Halves both numbers; the mean is left as it is.
  void CSOKKENT();
};

using PBADAT = BADAT*;
