// Typed number file: numbers typed in are written to a file of 16-bit
// integers named by the user, read back into an array and counted by sign.
#include "runtime/rt.h"

using namespace rt;

using FV = File<std::int16_t>;
using TOMB = Array<std::int16_t, 1, 100>;

FV F;
String<255> FILENEV;
TOMB X;
std::int16_t DB, P, Z, M;

void IR(FV& F, String<255> FILENEV) {
  std::int16_t I, K, N;
  Assign(F, FILENEV);
  Rewrite(F);
  Write("Elemek száma : "_cp);
  ReadLn(N);
  ForTo(I, 1, N, [&] {
    Write("adat: ");
    ReadLn(K);
    Write(F, K);
  });
  Close(F);
}

void OLVAS(FV& F, String<255> FILENEV, TOMB& T, std::int16_t& NEG,
           std::int16_t& POZ, std::int16_t& ZERO, std::int16_t& N) {
  std::int16_t K;
  Assign(F, FILENEV);
  Reset(F);
  N = 0;
  NEG = 0;
  POZ = 0;
  ZERO = 0;
  while (!Eof(F)) {
    Read(F, K);
    N = RangeCheck<std::int16_t>(AddChecked(N, 1));
    T[N] = K;
    if (T[N] < 0) NEG = RangeCheck<std::int16_t>(AddChecked(NEG, 1));
    if (T[N] > 0) POZ = RangeCheck<std::int16_t>(AddChecked(POZ, 1));
    if (T[N] == 0) ZERO = RangeCheck<std::int16_t>(AddChecked(ZERO, 1));
  }
  WriteLn();
  Close(F);
}

void MainBlock() {
  Write("Kérem a fájl nevét: "_cp);
  ReadLn(FILENEV);
  IR(F, FILENEV);
  OLVAS(F, FILENEV, X, DB, P, Z, M);
  WriteLn("A negatív elemek száma: "_cp, DB);
  WriteLn("A pozitív elemek száma: "_cp, P);
  WriteLn("A zérus   elemek száma: "_cp, Z);
  ReadLn();
}
