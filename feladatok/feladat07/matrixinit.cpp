// Two-dimensional arrays: sets one element of an integer and of a real
// matrix and prints them.
#include "runtime/rt.h"

using namespace rt;

Array<Array<std::int16_t, 1, 3>, 1, 3> X;
Array<Array<Real, 1, 2>, 1, 2> Y;

void MainBlock() {
  X[1][1] = 122;
  Y[1][1] = 12.56;
  WriteLn(X[1][1]);
  WriteLn(Y[1][1]);
  ReadLn();
}
