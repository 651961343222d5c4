#include "gyakorlo_feladatok/points/tavm.h"

using namespace rt;

void OLVAS(PONTOK& P) {
  do {
    Write("Az adatok száma (min.2): "_cp);
    // Asked again until the count is valid; at the end of the input nothing
    // more can come, so the program ends there instead of asking forever.
    if (Eof()) Halt(0);
    ReadLn(NoRangeCheck{P.PONTSZAM});
  } while (P.PONTSZAM <= 1 || P.PONTSZAM > 20);
  for (std::int16_t I = 1; I <= P.PONTSZAM; I++) {
    WriteLn();
    Write(Field(I, 2), ". adat x koord: ");
    ReadLn(P.PONTSOR[I].XKOORD);
    Write("         y koord: ");
    ReadLn(P.PONTSOR[I].YKOORD);
  }
  P.MAXTAV = 0;
  P.PONT1.XKOORD = 0;
  P.PONT1.YKOORD = 0;
  P.PONT2.XKOORD = 0;
  P.PONT2.YKOORD = 0;
}

void TAVOLSAG(PONTOK& P) {
  std::int16_t MAXI = 1;
  std::int16_t MAXJ = 2;
  Real MAX = Sqrt(Sqr(P.PONTSOR[1].XKOORD - P.PONTSOR[2].XKOORD) +
                  Sqr(P.PONTSOR[1].YKOORD - P.PONTSOR[2].YKOORD));
  for (std::int16_t I = 1; I <= P.PONTSZAM - 1; I++) {
    for (std::int16_t J = 2; J <= P.PONTSZAM; J++) {
      P.MAXTAV = Sqrt(Sqr(P.PONTSOR[I].XKOORD - P.PONTSOR[J].XKOORD) +
                      Sqr(P.PONTSOR[I].YKOORD - P.PONTSOR[J].YKOORD));
      if (P.MAXTAV > MAX) {
        MAX = P.MAXTAV;
        MAXI = I;
        MAXJ = J;
      }
    }
  }
  P.MAXTAV = MAX;
  P.PONT1 = P.PONTSOR[MAXI];
  P.PONT2 = P.PONTSOR[MAXJ];
}
