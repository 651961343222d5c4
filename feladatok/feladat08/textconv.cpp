// Text transformation: prints a sentence with every vowel doubled around a
// "v" (a becomes ava), built by a function that returns a string.
#include "runtime/rt.h"

using namespace rt;

// The vowels of this program, upper and lower case.
constexpr CharSet MGH("AEIOUaeiou");

ShortString MONDAT, UJMONDAT;
std::int16_t M_DB;

void SZOLVAS(ShortString& SZ, std::int16_t& SZDB) {
  Write("szöveg: "_cp);
  ReadLn(SZ);
  SZDB = Length(SZ);
}

// Appends CH to SK, whose length so far is J. A result can hold 255
// characters: what a long text would add beyond them is dropped.
void HOZZAIR(ShortString& SK, std::int16_t& J, char CH) {
  if (J < 255) {
    J = RangeCheck<std::int16_t>(AddChecked(J, 1));
    SK[J] = CH;
  }
}

ShortString ATALAKIT(ShortString SZ, std::int16_t SZDB) {
  std::int16_t I, J;
  ShortString SK;
  J = 0;
  for (I = 1; I <= SZDB; ++I) {
    if (MGH.Contains(SZ[I])) {
      HOZZAIR(SK, J, SZ[I]);
      HOZZAIR(SK, J, 'v');
      HOZZAIR(SK, J, SZ[I]);
    } else {
      HOZZAIR(SK, J, SZ[I]);
    }
  }
  SK[0] = Chr(J);
  return SK;
}

void MainBlock() {
  SZOLVAS(MONDAT, M_DB);
  UJMONDAT = ATALAKIT(MONDAT, M_DB);
  WriteLn("új mondat: "_cp, UJMONDAT);
  ReadLn();
}
