// Goods inventory: the items typed in are written to "aruk.txt", read back,
// listed, and summed up with the item of fewest pieces and the dearest one.
// Range and overflow checking are off: counts keep their low 16 bits.
#include "runtime/rt.h"

using namespace rt;

struct ARUFAJTA {
  std::int16_t DB;
  Real ARA;
  String<10> AZONOSITO;
};

Text F;
ARUFAJTA ARU, ARU_MIN, ARU_MAX;
Real OSSZERTEK;
std::int16_t I, N;

void MainBlock() {
  OSSZERTEK = 0;
  ARU_MIN.DB = 32767;
  ARU_MAX.ARA = 0;
  WriteLn("Az áru adatainak állományba való írása"_cp);
  Assign(F, "aruk.txt");
  Rewrite(F);
  Write("Az áruk száma: "_cp);
  ReadLn(NoRangeCheck{N});
  ForTo(I, 1, N, [] {
    Write("Áru azonosítója: "_cp);
    ReadLn(ARU.AZONOSITO);
    Write("     darabszáma: "_cp);
    ReadLn(NoRangeCheck{ARU.DB});
    Write("            ára: "_cp);
    ReadLn(ARU.ARA);
    WriteLn(F, Field(ARU.DB, 4), Field(ARU.ARA, 12, 2), Field(ARU.AZONOSITO, 11));
  });
  Close(F);
  WriteLn();

  WriteLn("Az áru adatainak állományból való olvasása"_cp);
  Assign(F, "aruk.txt");
  IOChecking = false;
  Reset(F);
  if (IOResult() != 0) {
    WriteLn(" állomány nem érhető el!"_cp);
    ReadLn();
    Halt(1);
  }
  IOChecking = true;
  while (!Eof(F)) {
    ReadLn(F, NoRangeCheck{ARU.DB}, ARU.ARA, ARU.AZONOSITO);
    WriteLn(Field(ARU.AZONOSITO, 10), "  ", Field(ARU.DB, 5), "  ",
            Field(ARU.ARA, 6, 1));
    OSSZERTEK = OSSZERTEK + ARU.DB * ARU.ARA;
    if (ARU.ARA > ARU_MAX.ARA) ARU_MAX = ARU;
    if (ARU.DB < ARU_MIN.DB) ARU_MIN = ARU;
  }
  Close(F);
  WriteLn();
  WriteLn("Az áru össz értéke: "_cp, Field(OSSZERTEK, 6, 2));
  WriteLn("Áru: "_cp, ARU_MIN.AZONOSITO, " legkevesebb darab: ", ARU_MIN.DB);
  WriteLn("Áru: "_cp, ARU_MAX.AZONOSITO, " legdrágább: "_cp, Field(ARU_MAX.ARA, 6, 2));
  ReadLn();
}
