// Train timetable statistics: lists the trains of "vonat.txt" and prints
// the average speed, the sleeping cars, the dearest ticket and the count.
#include "runtime/rt.h"

using namespace rt;

struct VONAT {
  std::int16_t SEBESSEG;
  Real AR;
  std::int16_t HALOKOCSI;
  String<10> AZONOSITO;
};

Text F;
VONAT V;
// This counter is not reset here; as a global it starts at 0.
std::int16_t VONATOK_SZAMA;
Real ATLAG_SEB;
Real MAX_AR;
std::int16_t HALO_DB;

void MainBlock() {
  HALO_DB = 0;
  MAX_AR = 0;
  ATLAG_SEB = 0;
  Assign(F, "vonat.txt");
  Reset(F);
  WriteLn("  sebesség  jegy ára hálókocsi  azonosító"_cp);
  while (!Eof(F)) {
    // Each line holds the speed, price, sleeping-car flag and identifier, in that order.
    ReadLn(F, V.SEBESSEG, V.AR, V.HALOKOCSI, V.AZONOSITO);
    WriteLn(Field(V.SEBESSEG, 10), Field(V.AR, 10, 1), Field(V.HALOKOCSI, 4),
            Field(V.AZONOSITO, 15));
    // The speeds are summed as a real, so the sum does not hit the 16-bit limit.
    ATLAG_SEB = ATLAG_SEB + V.SEBESSEG;
    VONATOK_SZAMA = RangeCheck<std::int16_t>(AddChecked(VONATOK_SZAMA, 1));
    // MAX_AR starts at 0, so it stays 0 unless some price is positive.
    if (V.AR > MAX_AR) MAX_AR = V.AR;
    // Only a flag of exactly 1 counts as a sleeping car.
    if (V.HALOKOCSI == 1)
      HALO_DB = RangeCheck<std::int16_t>(AddChecked(HALO_DB, 1));
  }
  // The sum divided by the count: speeds 100 and 120 give 110.00.
  ATLAG_SEB = ATLAG_SEB / VONATOK_SZAMA;
  Close(F);
  WriteLn();
  WriteLn("Átlagsebesség   : "_cp, Field(ATLAG_SEB, 6, 2));
  WriteLn("Hálókocsik száma: "_cp, HALO_DB);
  WriteLn("Legdrágább jegy : "_cp, Field(MAX_AR, 6, 2));
  WriteLn("Vonatok száma   : "_cp, VONATOK_SZAMA);
  ReadLn();
}
