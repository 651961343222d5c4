// Unit SPORT_U: the sections of a sports club, their reading, listing and
// statistics.
#pragma once

#include <cstdint>

#include "runtime/rt.h"

struct SPORT {
  rt::ShortString SPORTAG;
  std::int16_t LETSZAM;
  std::int16_t DIJ;
};

using SPORTKLUB = rt::Array<SPORT, 1, 10>;

// Reads the number of sections and then each section.
void SPORTKLUBOLVAS(SPORTKLUB& SP, std::int16_t& N);

// Writes the table of the first N sections.
void KIIR(SPORTKLUB SP, std::int16_t N);

// The number of sections with a prize (DIJ above 0).
std::int16_t DIJAKSZAMA(SPORTKLUB SP, std::int16_t N);

// The number of sections with a first prize (DIJ equal to 1).
std::int16_t ELSODIJAKSZAMA(SPORTKLUB SP, std::int16_t N);

// The total headcount.
std::int16_t OSSZLETSZAM(SPORTKLUB SP, std::int16_t N);

// Copies the section with the largest headcount (the first of equals) into
// MAXLETSZAM; the first section when N is below 2.
void MAXLETSZAMKERES(SPORTKLUB SP, std::int16_t N, SPORT& MAXLETSZAM);

// Writes one section under its own heading.
void MAXKIIR(SPORT MP);
