// Unit MINTA3U: the mean-value object type, two numbers and their geometric
// mean.
#pragma once

#include "runtime/rt.h"

struct ADAT {
  rt::Real X;
  rt::Real Y;
  rt::Real Z;  // the geometric mean of X and Y; 0 until SZAMOL has run

  void INIT(rt::Real X1, rt::Real Y1);
  void SZAMOL();
  void KIIR();
};
