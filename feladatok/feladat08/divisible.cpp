// Divisible elements: reads a count and that many integers into an array
// and counts the elements that a given number divides.
#include "runtime/rt.h"

using namespace rt;

using TOMB = Array<std::int16_t, 1, 10>;

TOMB X;
std::int16_t M, OSZTHAT, OSZT_DB;

void OLVAS(std::int16_t& N, TOMB& V) {
  std::int16_t I;
  Write("Elemek száma: "_cp);
  ReadLn(N);
  for (I = 1; I <= N; ++I) {
    Write(I, ". elem : ");
    // The number is read first and then stored, so with a count above 10
    // the eleventh number is still read before its index fails.
    std::int16_t ELEM;
    ReadLn(ELEM);
    V[I] = ELEM;
  }
}

std::int16_t SZAMOL(std::int16_t N, TOMB V, std::int16_t OSZT) {
  std::int16_t I, DB;
  DB = 0;
  for (I = 1; I <= N; ++I)
    if (Mod(V[I], OSZT) == 0) DB = RangeCheck<std::int16_t>(AddChecked(DB, 1));
  return DB;
}

void MainBlock() {
  OLVAS(M, X);
  WriteLn();
  Write("Oszthatóság: "_cp);
  ReadLn(OSZTHAT);
  OSZT_DB = SZAMOL(M, X, OSZTHAT);
  WriteLn("A tömb elemei közül "_cp, OSZT_DB, " elem osztható: "_cp, OSZTHAT);
  ReadLn();
}
