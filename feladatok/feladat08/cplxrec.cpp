// Complex-number calculator with records: reads two complex numbers and
// prints their sum, difference, product and quotient.
#include "runtime/rt.h"

using namespace rt;

// A complex number: RE is the real part, IM the imaginary part.
struct KOMPLEX {
  Real RE;
  Real IM;
};

KOMPLEX A, B, C1, C2, C3, C4;

void OSSZEAD(KOMPLEX X, KOMPLEX Y, KOMPLEX& Z) {
  Z.RE = X.RE + Y.RE;
  Z.IM = X.IM + Y.IM;
}

void KIVON(KOMPLEX X, KOMPLEX Y, KOMPLEX& Z) {
  Z.RE = X.RE - Y.RE;
  Z.IM = X.IM - Y.IM;
}

// Multiplies as (a+bi)(c+di) = (ac-bd) + (ad+bc)i; for example (1+2i)(3+4i) gives 3-8 = -5 and 4+6
// = 10, so -5+10i.
void SZOROZ(KOMPLEX X, KOMPLEX Y, KOMPLEX& Z) {
  Z.RE = X.RE * Y.RE - X.IM * Y.IM;
  Z.IM = X.RE * Y.IM + X.IM * Y.RE;
}

// Multiplies by the conjugate of Y over the squared modulus of Y: (1+2i)/(3+4i) has divisor 25,
// giving (3+8)/25 = 0.44 and (6-4)/25 = 0.08.
void OSZTAS(KOMPLEX X, KOMPLEX Y, KOMPLEX& Z) {
  Z.RE = (X.RE * Y.RE + X.IM * Y.IM) / (Y.RE * Y.RE + Y.IM * Y.IM);
  Z.IM = (X.IM * Y.RE - X.RE * Y.IM) / (Y.RE * Y.RE + Y.IM * Y.IM);
}

// Each part is written 6 wide with one decimal; MUVJEL only labels the line, and Z must already
// hold that operation's result.
void KIIR(KOMPLEX X, KOMPLEX Y, char MUVJEL, KOMPLEX Z) {
  WriteLn('(', Field(X.RE, 6, 1), '+', Field(X.IM, 6, 1), "i) ", MUVJEL, '(',
          Field(Y.RE, 6, 1), '+', Field(Y.IM, 6, 1), "i) = ", '(',
          Field(Z.RE, 6, 1), '+', Field(Z.IM, 6, 1), "i)");
}

void MainBlock() {
  WriteLn();
  Write("1. komplex szám valós része   : "_cp);
  ReadLn(A.RE);
  Write("                képzetes része: "_cp);
  ReadLn(A.IM);
  WriteLn();
  Write("2. komplex szám valós része   : "_cp);
  ReadLn(B.RE);
  Write("                képzetes része: "_cp);
  ReadLn(B.IM);
  WriteLn();
  WriteLn("Műveletek"_cp);
  WriteLn("Az összeadás eredménye: "_cp);
  OSSZEAD(A, B, C1);
  KIIR(A, B, '+', C1);
  WriteLn("A kivonás eredménye: "_cp);
  KIVON(A, B, C2);
  KIIR(A, B, '-', C2);
  WriteLn("A szorzás eredménye: "_cp);
  SZOROZ(A, B, C3);
  KIIR(A, B, '*', C3);
  WriteLn("Az osztás eredménye: "_cp);
  OSZTAS(A, B, C4);
  KIIR(A, B, '/', C4);
  ReadLn();
}
