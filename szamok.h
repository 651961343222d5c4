// Unit SZAMOK: arithmetic on the numbers the program collects.
#pragma once

#include "runtime/rt.h"

// The average of DB numbers whose sum is OSSZEG.
rt::Extended ATLAG(rt::Extended OSSZEG, std::int16_t DB);
