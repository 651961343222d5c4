// Array minimum and maximum: reads 1 to 30 whole numbers and reports the
// largest, the smallest and the average of the two.
#include "runtime/rt.h"

using namespace rt;

std::int16_t I, DB;
Array<std::int16_t, 1, 30> Y;
std::int16_t MAX, MIN;
Real MAXMIN_ATLAG;

void MainBlock() {
  do {
    Write("Elemek száma: "_cp);
    // No valid count can come after the end of the input: the program ends.
    if (Eof()) Halt(0);
    ReadLn(DB);
  } while (!(DB >= 1 && DB <= 30));
  for (I = 1; I <= DB; ++I) {
    Write("y[", Field(I, 2), "] = ");
    ReadLn(Y[I]);
  }
  MAX = Y[1];
  MIN = Y[1];
  for (I = 2; I <= DB; ++I) {
    if (Y[I] > MAX) MAX = Y[I];
    if (Y[I] < MIN) MIN = Y[I];
  }
  MAXMIN_ATLAG = Extended(AddChecked(MAX, MIN)) / 2.0;
  WriteLn("Legnagyobb eleme: ", MAX);
  WriteLn("Legkisebb eleme : ", MIN);
  WriteLn("Legnagyobb és a legkisebb elem átlaga: "_cp,
          Field(MAXMIN_ATLAG, 6, 2));
  ReadLn();
}
