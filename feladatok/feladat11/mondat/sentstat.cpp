// Sentence analysis: the words of a sentence read, each listed, then a table
// of every word's length and its numbers of vowels and consonants.
//
// The 16-bit counters are overflow-checked but not range-checked: a store
// keeps the low 16 bits.
#include "runtime/rt.h"

using namespace rt;

// One word.
struct SZOTIP {
  ShortString SZO;
  std::int16_t DB;      // the length
  std::int16_t MGH_DB;  // the vowels
  std::int16_t MSH_DB;  // the consonants
};

struct VIZSGAL {
  ShortString MONDAT;
  Array<SZOTIP, 1, 50> SZAVAK;
  std::int16_t SZO_DB;

  void INIT();
  void SZO_BONT();
  void KIIR();
  void STATISZTIKA();
  void MINDENT_KIIR();
};

void VIZSGAL::INIT() {
  Write("mondat: ");
  ReadLn(MONDAT);
}

// Every blank or full stop closes the word before it; characters after the
// last one form no word. The table holds 50 words, so the sentence is read
// only up to its 50th separator.
void VIZSGAL::SZO_BONT() {
  std::int16_t J = 1;
  std::int16_t K = 0;
  for (std::int16_t I = 1; I <= Length(MONDAT) && J <= 50; I++)
    if (MONDAT[I] != ' ' && MONDAT[I] != '.') {
      K = AddChecked(K, 1);
      SZAVAK[J].SZO[K] = MONDAT[I];
    } else {
      SZAVAK[J].SZO[0] = static_cast<char>(K);
      K = 0;
      J = AddChecked(J, 1);
    }
  SZO_DB = SubChecked(J, 1);
}

void VIZSGAL::KIIR() {
  for (std::int16_t I = 1; I <= SZO_DB; I++) WriteLn(SZAVAK[I].SZO);
}

void VIZSGAL::STATISZTIKA() {
  // The vowels and the consonants among the letters a..z, then A..Z; no
  // accented letter is in any of them.
  constexpr CharSet MGH("aeiou");
  constexpr CharSet MSH("bcdfghjklmnpqrstvwxyz");
  constexpr CharSet NMGH("AEIOU");
  constexpr CharSet NMSH("BCDFGHJKLMNPQRSTVWXYZ");
  std::int16_t M, S;
  char C;
  for (std::int16_t I = 1; I <= SZO_DB; I++) {
    SZAVAK[I].DB = Length(SZAVAK[I].SZO);
    M = 0;
    S = 0;
    for (std::int16_t J = 1; J <= SZAVAK[I].DB; J++) {
      C = SZAVAK[I].SZO[J];
      if (MGH.Contains(C)) M = AddChecked(M, 1);
      if (MSH.Contains(C)) S = AddChecked(S, 1);
      if (NMGH.Contains(C)) M = AddChecked(M, 1);
      if (NMSH.Contains(C)) S = AddChecked(S, 1);
    }
    SZAVAK[I].MGH_DB = M;
    SZAVAK[I].MSH_DB = S;
  }
}

void VIZSGAL::MINDENT_KIIR() {
  WriteLn(Field("szavak", 10), Field("szó hossza"_cp, 15),
          Field("mgh száma"_cp, 12), Field("msg száma"_cp, 15));
  for (std::int16_t I = 1; I <= SZO_DB; I++)
    WriteLn(Field(SZAVAK[I].SZO, 10), Field(SZAVAK[I].DB, 10),
            Field(SZAVAK[I].MGH_DB, 14), Field(SZAVAK[I].MSH_DB, 15));
}

VIZSGAL V;

void MainBlock() {
  V.INIT();
  V.SZO_BONT();
  V.KIIR();
  V.STATISZTIKA();
  V.MINDENT_KIIR();
  ReadLn();
}
