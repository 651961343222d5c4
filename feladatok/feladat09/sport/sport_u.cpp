/*
 * Implements the SPORT_U routines over a 1-based array of sections: SPORTKLUBOLVAS fills entries 1
 * to N from the keyboard, and each other routine reads only those entries from a copy passed by
 * value. The counts and the headcount total grow through AddChecked and RangeCheck into 16-bit
 * results. The maximum search starts from entry 1, so it expects N of at least 1.
 */
#include "feladatok/feladat09/sport/sport_u.h"

using namespace rt;

void SPORTKLUBOLVAS(SPORTKLUB& SP, std::int16_t& N) {
  Write("A sport szakosztáyok száma: "_cp);
  ReadLn(N);
  WriteLn("A szakosztályok adatai"_cp);
  for (std::int16_t I = 1; I <= N; I++) {
    Write("sportág : "_cp);
    ReadLn(SP[I].SPORTAG);
    Write("létszám : "_cp);
    ReadLn(SP[I].LETSZAM);
    Write("díj     : "_cp);
    ReadLn(SP[I].DIJ);
    WriteLn();
  }
}

void KIIR(SPORTKLUB SP, std::int16_t N) {
  WriteLn();
  WriteLn("A sportklub adatainak megjelenítése"_cp);
  WriteLn();
  WriteLn("   Sportág   létszám   díj  "_cp);
  WriteLn("-------------------------------");
  for (std::int16_t I = 1; I <= N; I++)
    WriteLn(Field(SP[I].SPORTAG, 10), Field(SP[I].LETSZAM, 8),
            Field(SP[I].DIJ, 7));
}

std::int16_t DIJAKSZAMA(SPORTKLUB SP, std::int16_t N) {
  std::int16_t DB = 0;
  for (std::int16_t I = 1; I <= N; I++)
    if (SP[I].DIJ > 0) DB = RangeCheck<std::int16_t>(AddChecked(DB, 1));
  return DB;
}

std::int16_t ELSODIJAKSZAMA(SPORTKLUB SP, std::int16_t N) {
  std::int16_t DB = 0;
  for (std::int16_t I = 1; I <= N; I++)
    if (SP[I].DIJ == 1) DB = RangeCheck<std::int16_t>(AddChecked(DB, 1));
  return DB;
}

std::int16_t OSSZLETSZAM(SPORTKLUB SP, std::int16_t N) {
  std::int16_t OSSZ = 0;
  for (std::int16_t I = 1; I <= N; I++)
    OSSZ = RangeCheck<std::int16_t>(AddChecked(OSSZ, SP[I].LETSZAM));
  return OSSZ;
}

// Only a strictly larger LETSZAM replaces the current maximum, so for headcounts 5, 8 and 8 the
// result is the second section.
void MAXLETSZAMKERES(SPORTKLUB SP, std::int16_t N, SPORT& MAXLETSZAM) {
  MAXLETSZAM = SP[1];
  for (std::int16_t I = 2; I <= N; I++)
    if (SP[I].LETSZAM > MAXLETSZAM.LETSZAM) MAXLETSZAM = SP[I];
}

void MAXKIIR(SPORT MP) {
  WriteLn();
  WriteLn("A legnagyobb létszámú szakosztály adatainak megjelenítése"_cp);
  WriteLn();
  WriteLn("   Sporáag   létszám   díj  "_cp);
  WriteLn("-------------------------------");
  WriteLn(Field(MP.SPORTAG, 10), Field(MP.LETSZAM, 8), Field(MP.DIJ, 7));
}
