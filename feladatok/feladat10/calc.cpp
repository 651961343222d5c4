// Two-operand calculator: two reals and an operator in a record on the heap;
// prints the whole operation with its result.
#include "runtime/rt.h"

using namespace rt;

struct CALCULATOR {
  Real A;
  Real B;
  char MUV_JEL;
  Real EREDMENY;
};

using PCALCULATOR = CALCULATOR*;

PCALCULATOR PCAL;

Real SZAMOL(PCALCULATOR SZ) {
  switch (SZ->MUV_JEL) {
    case '+': SZ->EREDMENY = SZ->A + SZ->B; break;
    case '-': SZ->EREDMENY = SZ->A - SZ->B; break;
    case '*': SZ->EREDMENY = SZ->A * SZ->B; break;
    case '/': SZ->EREDMENY = SZ->A / SZ->B; break;
    case '^':
      if (SZ->A > 0)
        SZ->EREDMENY = Exp(SZ->B * Ln(SZ->A));
      else
        SZ->EREDMENY = 0;
      break;
  }
  return SZ->EREDMENY;
}

void MainBlock() {
  PCAL = New<CALCULATOR>();
  Write("1. adat: ");
  ReadLn(PCAL->A);
  Write("2. adat: ");
  ReadLn(PCAL->B);
  do {
    Write("műveletijel (+,-,*,/,^): "_cp);
    // Asked again until the answer is an operator; at the end of the input
    // there is no answer to wait for, and the program ends.
    if (Eof()) {
      Dispose(PCAL);
      Halt(0);
    }
    ReadLn(PCAL->MUV_JEL);
  } while (PCAL->MUV_JEL != '+' && PCAL->MUV_JEL != '-' &&
           PCAL->MUV_JEL != '*' && PCAL->MUV_JEL != '/' &&
           PCAL->MUV_JEL != '^');
  Write(Field(PCAL->A, 5, 2), ' ', PCAL->MUV_JEL, Field(PCAL->B, 5, 2), "= ");
  WriteLn(Field(SZAMOL(PCAL), 5, 2));
  Dispose(PCAL);
  ReadLn();
}
