// Letter counts: reads a line of text and counts the letters a, e, o and u.
#include "runtime/rt.h"

using namespace rt;

ShortString SZOVEG;
std::int16_t DB, I;
std::int16_t ADB, EDB, ODB, UDB;

void MainBlock() {
  Write("Szöveg: "_cp);
  ReadLn(SZOVEG);
  DB = Length(SZOVEG);
  for (I = 1; I <= DB; ++I) {
    switch (SZOVEG[I]) {
      case 'a': ADB = RangeCheck<std::int16_t>(AddChecked(ADB, 1)); break;
      case 'e': EDB = RangeCheck<std::int16_t>(AddChecked(EDB, 1)); break;
      case 'o': ODB = RangeCheck<std::int16_t>(AddChecked(ODB, 1)); break;
      case 'u': UDB = RangeCheck<std::int16_t>(AddChecked(UDB, 1)); break;
    }
  }
  WriteLn("a betűk száma: "_cp, ADB);
  WriteLn("e betűk száma: "_cp, EDB);
  WriteLn("o betűk száma: "_cp, ODB);
  WriteLn("u betűk száma: "_cp, UDB);
  ReadLn();
}
