// Vowel statistics: reads characters up to the first full stop and counts
// the lower-case vowels a, e, i, o and u.
#include "runtime/rt.h"

using namespace rt;

std::int16_t A, E, I, O, U;
char CH;

void MainBlock() {
  Write("A program a . végjelig olvas."_cp);
  WriteLn();
  A = 0;
  E = 0;
  I = 0;
  O = 0;
  U = 0;
  Read(CH);
  // A character read at the end of the input gives Ctrl+Z: the text ends
  // there as at a full stop.
  while (CH != '.' && CH != kCtrlZ) {
    switch (CH) {
      case 'a': A = RangeCheck<std::int16_t>(AddChecked(A, 1)); break;
      case 'e': E = RangeCheck<std::int16_t>(AddChecked(E, 1)); break;
      case 'i': I = RangeCheck<std::int16_t>(AddChecked(I, 1)); break;
      case 'o': O = RangeCheck<std::int16_t>(AddChecked(O, 1)); break;
      case 'u': U = RangeCheck<std::int16_t>(AddChecked(U, 1)); break;
    }
    Read(CH);
  }
  WriteLn("Magánhangzók statisztikája:"_cp);
  WriteLn("a: ", Field(A, 5), " db");
  WriteLn("e: ", Field(E, 5), " db");
  WriteLn("i: ", Field(I, 5), " db");
  WriteLn("o: ", Field(O, 5), " db");
  WriteLn("u: ", Field(U, 5), " db");
  ReadLn();
  ReadLn();
}
