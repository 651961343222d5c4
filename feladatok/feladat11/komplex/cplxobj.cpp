// Complex-number calculator with object types: a calculator object holds
// both operands and the result and carries the four operations and the
// output line as methods.
#include "runtime/rt.h"

using namespace rt;

// A complex number that can set itself.
struct KOMPLEX {
  Real RE;
  Real IM;

  void INIT(Real RE0, Real IM0);
};

// The calculator: two operands and the result of the last operation.
class KOMPLEXMUV {
 public:
  void INIT(Real RE0, Real IM0, Real RE1, Real IM1);
  void OSSZEAD();
  void KIVON();
  void SZOROZ();
  void OSZT();
  void KIIR(char M);

 private:
  KOMPLEX X;
  KOMPLEX Y;
  KOMPLEX ERED;
};

void KOMPLEX::INIT(Real RE0, Real IM0) {
  RE = RE0;
  IM = IM0;
}

void KOMPLEXMUV::INIT(Real RE0, Real IM0, Real RE1, Real IM1) {
  X.INIT(RE0, IM0);
  Y.INIT(RE1, IM1);
  ERED.INIT(0, 0);
}

void KOMPLEXMUV::OSSZEAD() {
  ERED.RE = X.RE + Y.RE;
  ERED.IM = X.IM + Y.IM;
}

void KOMPLEXMUV::KIVON() {
  ERED.RE = X.RE - Y.RE;
  ERED.IM = X.IM - Y.IM;
}

void KOMPLEXMUV::SZOROZ() {
  ERED.RE = X.RE * Y.RE - X.IM * Y.IM;
  ERED.IM = X.RE * Y.IM + X.IM * Y.RE;
}

void KOMPLEXMUV::OSZT() {
  ERED.RE = (X.RE * Y.RE + X.IM * Y.IM) / (Y.RE * Y.RE + Y.IM * Y.IM);
  ERED.IM = (X.IM * Y.RE - X.RE * Y.IM) / (Y.RE * Y.RE + Y.IM * Y.IM);
}

void KOMPLEXMUV::KIIR(char M) {
  WriteLn(Field(X.RE, 3, 1), '+', Field(X.IM, 3, 1), 'i', ' ', M, ' ',
          Field(Y.RE, 3, 1), '+', Field(Y.IM, 3, 1),
          "i = ", Field(ERED.RE, 5, 1), '+', Field(ERED.IM, 5, 1), 'i');
}

Real RE1, IM1, RE2, IM2;
KOMPLEXMUV A;

void MainBlock() {
  WriteLn();
  Write("1. komplex szám valós része   : "_cp);
  ReadLn(RE1);
  Write("                képzetes része: "_cp);
  ReadLn(IM1);
  Write("2. komplex szám valós része   : "_cp);
  ReadLn(RE2);
  Write("                képzetes része: "_cp);
  ReadLn(IM2);
  A.INIT(RE1, IM1, RE2, IM2);
  WriteLn();
  WriteLn("Műveletek"_cp);
  WriteLn("Az összeadás eredménye: "_cp);
  A.OSSZEAD();
  A.KIIR('+');
  WriteLn("A kivonás eredménye: "_cp);
  A.KIVON();
  A.KIIR('-');
  WriteLn("A szorzás eredménye: "_cp);
  A.SZOROZ();
  A.KIIR('*');
  WriteLn("Az osztás eredménye: "_cp);
  A.OSZT();
  A.KIIR('/');
  ReadLn();
}
