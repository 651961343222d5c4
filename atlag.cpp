// The sum and average of whole numbers typed in one by one.
#include "feladatok/pelda/szamok.h"
#include "runtime/rt.h"

using namespace rt;

std::int16_t N, I;
std::int32_t X;
Real OSSZEG;

void MainBlock() {
  Write("Hány szám? "_cp);
  ReadLn(N);
  OSSZEG = 0;
  ForTo(I, 1, N, [] {
    Write(I, ". szám: "_cp);
    ReadLn(X);
    OSSZEG = OSSZEG + X;
  });
  WriteLn("Összeg: "_cp, Field(OSSZEG, 8, 2));
  WriteLn("Átlag:  "_cp, Field(ATLAG(OSSZEG, N), 8, 2));
  ReadLn();
}
