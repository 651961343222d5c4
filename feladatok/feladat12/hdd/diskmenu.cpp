// Hard-disk list with a menu: disks typed in are written to "hdd.TXT", read
// back and listed, and the largest capacity of the list read is shown.
#include "runtime/rt.h"

using namespace rt;

struct HDD {
  String<10> AZONOSITO;
  std::int16_t KAPACITAS;
};

using BOLT = Array<HDD, 1, 20>;

BOLT TRIGON;
std::int16_t DB;
bool VAN;
std::int16_t M;
String<255> MSTR;
std::int16_t MAXKAPACITAS;
Text FX;

void HDDIR(Text& F) {
  HDD H;
  std::int16_t I, N;
  Write("Hard diszkek száma : "_cp);
  ReadLn(N);
  Assign(F, "hdd.TXT");
  Rewrite(F);
  ForTo(I, 1, N, [&] {
    WriteLn();
    Write("Azonosító: "_cp);
    ReadLn(H.AZONOSITO);
    Write("Kapacitás : "_cp);
    ReadLn(H.KAPACITAS);
    WriteLn(F, Field(H.KAPACITAS, 4), ' ', H.AZONOSITO);
  });
  Close(F);
}

void HDDOLVAS(Text& F, BOLT& X, std::int16_t& N) {
  Assign(F, "hdd.TXT");
  Reset(F);
  N = 0;
  WriteLn("  Azonosító   Kapacitás"_cp);
  WriteLn("------------------------");
  while (!Eof(F)) {
    N = RangeCheck<std::int16_t>(AddChecked(N, 1));
    // The capacity is read first and then stored, so a 21st line fails the
    // index test only when its number has been read.
    std::int16_t KAPACITAS;
    Read(F, KAPACITAS);
    X[N].KAPACITAS = KAPACITAS;
    ReadLn(F, X[N].AZONOSITO);
    WriteLn(Field(X[N].AZONOSITO, 10), Field(X[N].KAPACITAS, 10));
  }
  Close(F);
}

std::int16_t MAXKAP(BOLT X, std::int16_t N) {
  // An empty list has no largest capacity to show from an earlier list.
  if (N < 1) return 0;
  std::int16_t I, NS;
  NS = X[1].KAPACITAS;
  ForTo(I, 2, N, [&] {
    if (X[I].KAPACITAS > NS) NS = X[I].KAPACITAS;
  });
  return NS;
}

void MainBlock() {
  std::int16_t HIBA;
  VAN = false;
  do {
    WriteLn("1. Adatok megadása"_cp);
    WriteLn("2. Adatok beolvasása"_cp);
    WriteLn("3. Max kapacitás keresése"_cp);
    WriteLn("4. Kilépés"_cp);
    WriteLn();
    Write("Menü: "_cp);
    // The end of the input is the quit choice: nothing more can be asked.
    if (Eof()) {
      M = 4;
    } else {
      ReadLn(MSTR);
      Val(MSTR, M, HIBA);
    }
    switch (M) {
      case 1:
        WriteLn("Adatok adatállományba írása"_cp);
        HDDIR(FX);
        VAN = false;
        break;
      case 2:
        WriteLn("Adatok beolvasasa fájlból"_cp);
        HDDOLVAS(FX, TRIGON, DB);
        VAN = true;
        break;
      case 3:
        if (VAN) {
          MAXKAPACITAS = MAXKAP(TRIGON, DB);
          WriteLn("A legnagyobb kapacitás: "_cp, MAXKAPACITAS);
        } else {
          WriteLn("Kérem az adatbázist beolvasni!"_cp);
        }
        break;
      default: break;
    }
    WriteLn();
    WriteLn("<Enter> ");
    ReadLn();
  } while (M != 4);
}
