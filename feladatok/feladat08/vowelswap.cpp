// Vowel replacement: counts the vowels of a text on a copy of it, then
// replaces each vowel in place with a character the user gives.
#include "runtime/rt.h"

using namespace rt;

using ST80 = String<80>;

// The vowels of this program: the five lower-case letters.
constexpr CharSet MAGANHANGZOK("aeiou");

ST80 SZOVEG;
std::int16_t S_DB, MGH_DB;
char KAR_CSERE;

void SZOVEGOLVAS(ST80& S, std::int16_t& SDB) {
  Write("szöveg: "_cp);
  ReadLn(S);
  SDB = Length(S);
}

std::int16_t MAGANHSZAMOL(ST80 S, std::int16_t SDB) {
  std::int16_t I, MGH_DB;
  MGH_DB = 0;
  for (I = 1; I <= SDB; ++I)
    if (MAGANHANGZOK.Contains(S[I]))
      MGH_DB = RangeCheck<std::int16_t>(AddChecked(MGH_DB, 1));
  return MGH_DB;
}

void CSEREL(ST80& S, std::int16_t SDB, char C) {
  std::int16_t I;
  for (I = 1; I <= SDB; ++I)
    if (MAGANHANGZOK.Contains(S[I])) S[I] = C;
}

void MainBlock() {
  SZOVEGOLVAS(SZOVEG, S_DB);
  MGH_DB = MAGANHSZAMOL(SZOVEG, S_DB);
  WriteLn("Magánhangzók száma: "_cp, MGH_DB);
  Write("Cserekarakter: ");
  ReadLn(KAR_CSERE);
  CSEREL(SZOVEG, S_DB, KAR_CSERE);
  WriteLn("Az átalakított szöveg: "_cp, SZOVEG);
  ReadLn();
}
