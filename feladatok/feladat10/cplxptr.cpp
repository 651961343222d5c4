// Complex-number calculator with pointers: the two operands and the result
// live in records on the heap; prints their sum, difference, product and
// quotient.
#include "runtime/rt.h"

using namespace rt;

struct KOMPLEX {
  Real RE;
  Real IM;
};

using PKOMPLEX = KOMPLEX*;

// Three heap records made at the start of MainBlock and disposed at its end; PERED0 holds only the
// latest result, and each operation overwrites it.
PKOMPLEX PX1, PX2, PERED0;

// ERED is a reference to a pointer, yet only the record it points to is written, so the caller's
// pointer stays the same.
void OSSZEAD(PKOMPLEX X, PKOMPLEX Y, PKOMPLEX& ERED) {
  ERED->RE = X->RE + Y->RE;
  ERED->IM = X->IM + Y->IM;
}

void KIVON(PKOMPLEX X, PKOMPLEX Y, PKOMPLEX& ERED) {
  ERED->RE = X->RE - Y->RE;
  ERED->IM = X->IM - Y->IM;
}

void SZOROZ(PKOMPLEX X, PKOMPLEX Y, PKOMPLEX& ERED) {
  ERED->RE = X->RE * Y->RE - X->IM * Y->IM;
  ERED->IM = X->RE * Y->IM + X->IM * Y->RE;
}

// Multiplies by the conjugate of Y over the squared modulus of Y: (2+0i)/(0+2i) has divisor 4,
// giving 0/4 = 0 and -4/4 = -1, so -i.
void OSZT(PKOMPLEX X, PKOMPLEX Y, PKOMPLEX& ERED) {
  ERED->RE = (X->RE * Y->RE + X->IM * Y->IM) / (Y->RE * Y->RE + Y->IM * Y->IM);
  ERED->IM = (X->IM * Y->RE - X->RE * Y->IM) / (Y->RE * Y->RE + Y->IM * Y->IM);
}

void KIIR(PKOMPLEX X, PKOMPLEX Y, char M, PKOMPLEX ERED) {
  WriteLn(Field(X->RE, 3, 1), '+', Field(X->IM, 3, 1), 'i', ' ', M, ' ',
          Field(Y->RE, 3, 1), '+', Field(Y->IM, 3, 1),
          "i = ", Field(ERED->RE, 5, 1), '+', Field(ERED->IM, 5, 1), 'i');
}

void MainBlock() {
  PX1 = New<KOMPLEX>();
  PX2 = New<KOMPLEX>();
  PERED0 = New<KOMPLEX>();
  WriteLn();
  Write("1. komplex szám valós része   : "_cp);
  ReadLn(PX1->RE);
  Write("                képzetes része: "_cp);
  ReadLn(PX1->IM);
  Write("2. komplex szám valós része   : "_cp);
  ReadLn(PX2->RE);
  Write("                képzetes része: "_cp);
  ReadLn(PX2->IM);
  WriteLn();
  WriteLn("Műveletek"_cp);
  WriteLn("Az összeadás eredménye: "_cp);
  // Each KIIR must come right after its own operation, before the next one overwrites PERED0.
  OSSZEAD(PX1, PX2, PERED0);
  KIIR(PX1, PX2, '+', PERED0);
  WriteLn("A kivonás eredménye: "_cp);
  KIVON(PX1, PX2, PERED0);
  KIIR(PX1, PX2, '-', PERED0);
  WriteLn("A szorzás eredménye: "_cp);
  SZOROZ(PX1, PX2, PERED0);
  KIIR(PX1, PX2, '*', PERED0);
  WriteLn("A osztás eredménye: "_cp);
  OSZT(PX1, PX2, PERED0);
  KIIR(PX1, PX2, '/', PERED0);
  Dispose(PX1);
  Dispose(PX2);
  Dispose(PERED0);
  ReadLn();
}
