// Centred text: reads at most 40 characters and writes them centred on an
// 80-column line.
#include "runtime/rt.h"

using namespace rt;

String<40> BUFF;
std::int16_t K;

void MainBlock() {
  WriteLn("Kérek egy max. 40 karakter hosszúságú szöveget!"_cp);
  Write("Szöveg: "_cp);
  ReadLn(BUFF);
  WriteLn();
  K = RangeCheck<std::int16_t>(
      AddChecked(Length(BUFF), Div(SubChecked(80, Length(BUFF)), 2)));
  WriteLn(Field(BUFF, K));
  ReadLn();
}
