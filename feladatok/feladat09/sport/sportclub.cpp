// Sport club sections: reads the sections of a club, lists them, shows the
// largest one and counts the prizes and the members.
#include "feladatok/feladat09/sport/sport_u.h"
#include "runtime/rt.h"

using namespace rt;

SPORTKLUB S;
std::int16_t S_DB;
SPORT MAX_LETSZAM;
std::int16_t DIJAK_SZAMA, ELSO_DIJ, OSSZ_LETSZAM;

void MainBlock() {
  SPORTKLUBOLVAS(S, S_DB);
  KIIR(S, S_DB);
  DIJAK_SZAMA = DIJAKSZAMA(S, S_DB);
  ELSO_DIJ = ELSODIJAKSZAMA(S, S_DB);
  OSSZ_LETSZAM = OSSZLETSZAM(S, S_DB);
  MAXLETSZAMKERES(S, S_DB, MAX_LETSZAM);
  MAXKIIR(MAX_LETSZAM);
  WriteLn();
  WriteLn("A díjak darabszáma: "_cp, DIJAK_SZAMA);
  WriteLn("Első díjak száma  : "_cp, ELSO_DIJ);
  WriteLn("Össz létszám      : "_cp, OSSZ_LETSZAM);
  ReadLn();
}
