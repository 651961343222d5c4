// Vowel removal and space count: prints a sentence without its vowels and
// counts the blanks of the sentence as typed.
#include "runtime/rt.h"

using namespace rt;

// The vowels of this program: the five lower-case letters.
constexpr CharSet MAGANHANGZOK("aeiou");

ShortString MONDAT, UJMONDAT;
std::int16_t M_DB, SZOKOZ_DB;

void MONDATOLVAS(ShortString& S, std::int16_t& SDB) {
  Write("szöveg: "_cp);
  ReadLn(S);
  SDB = Length(S);
}

ShortString KIHAGYMGH(ShortString S, std::int16_t SDB) {
  std::int16_t I, J;
  ShortString SK;
  J = 0;
  for (I = 1; I <= SDB; ++I)
    if (!MAGANHANGZOK.Contains(S[I])) {
      J = RangeCheck<std::int16_t>(AddChecked(J, 1));
      SK[J] = S[I];
    }
  SK[0] = Chr(J);
  return SK;
}

void SZOKOZSZAMLAL(const ShortString& S, std::int16_t SDB,
                   std::int16_t& SZOKOZDB) {
  std::int16_t I;
  SZOKOZDB = 0;
  for (I = 1; I <= SDB; ++I)
    if (S[I] == ' ')
      SZOKOZDB = RangeCheck<std::int16_t>(AddChecked(SZOKOZDB, 1));
}

void MainBlock() {
  MONDATOLVAS(MONDAT, M_DB);
  UJMONDAT = KIHAGYMGH(MONDAT, M_DB);
  WriteLn("új mondat: "_cp, UJMONDAT);
  SZOKOZSZAMLAL(MONDAT, M_DB, SZOKOZ_DB);
  WriteLn("A szóközök száma: "_cp, SZOKOZ_DB);
  ReadLn();
}
