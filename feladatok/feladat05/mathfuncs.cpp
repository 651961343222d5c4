// Built-in mathematical functions: absolute value, a third power and a cube
// root through the exponential and the logarithm, and random numbers.
#include "runtime/rt.h"

using namespace rt;

Real A, B;

void MainBlock() {
  A = -2.13;
  B = 4.56;
  WriteLn("a: ", A, "  b: ", B);
  WriteLn("abs(a) :   ", Abs(A));
  WriteLn("Harmadik hatvány b: "_cp, Field(Exp(3.0 * Ln(B)), 6, 2));
  WriteLn("Harmadik gyöke   b: "_cp, Field(Exp(Ln(B) / 3.0), 6, 2));
  Randomize();
  Write("Véletlenszám határral "_cp);
  WriteLn("megadva 0-89 között: "_cp, Random(90));
  WriteLn("Véletlenszám: "_cp, Random());
  ReadLn();
}
