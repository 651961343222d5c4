/*
 * Averages DB numbers by dividing their Extended sum by the count.
 */
#include "feladatok/pelda/szamok.h"

using namespace rt;

Extended ATLAG(Extended OSSZEG, std::int16_t DB) { return OSSZEG / DB; }
