// Unit TAVM: the points of the plane and the search for the two farthest
// apart.
#pragma once

#include <cstdint>

#include "runtime/rt.h"

struct PONT {
  rt::Real XKOORD;
  rt::Real YKOORD;
};

struct PONTOK {
  rt::Array<PONT, 1, 20> PONTSOR;
  std::int16_t PONTSZAM;
  rt::Real MAXTAV;
  PONT PONT1;
  PONT PONT2;
};

// Reads the number of points (asked again until it is 2 to 20) and the
// points; clears the result fields.
void OLVAS(PONTOK& P);

// Finds the two points farthest apart and their distance.
void TAVOLSAG(PONTOK& P);
