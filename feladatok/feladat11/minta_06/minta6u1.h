// Unit MINTA6U1: the ancestor mean-value object type, its three numbers in
// reals on the heap that the instance owns.
#pragma once

#include "runtime/rt.h"

using PREAL = rt::Real*;

struct ADAT : rt::Object {
  static const rt::TypeDescriptor TYPE;

  PREAL PX;  // the first number
  PREAL PY;  // the second number
  PREAL PZ;  // the geometric mean; 0 until SZAMOL has run

  void INIT(rt::Real X1, rt::Real Y1);  // constructor
  void DONE();                          // destructor
  void SZAMOL();
  void KIIR();
};

using PADAT = ADAT*;
