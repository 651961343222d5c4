// Student list of a class: the names and birth years read, then the list
// as entered, sorted by name and sorted by birth year. The class and each
// student are object instances on the heap.
#include "runtime/rt.h"

using namespace rt;

using STR20 = String<20>;

// One student.
struct TANULO : Object {
  static const TypeDescriptor TYPE;

  STR20 NEV;
  std::int16_t KORA;  // the year of birth

  void INIT(STR20 NEV0, std::int16_t KORA0);  // constructor
};

using PTANULO = TANULO*;

// The class: its students, the first DB elements of T.
struct OSZTALY : Object {
  static const TypeDescriptor TYPE;

  Array<PTANULO, 1, 20> T;
  std::int16_t DB;

  void INIT();  // constructor: reads the class
  void DONE();  // destructor: frees the students
  void ABC_RENDEZ();
  void KORA_RENDEZ();
  void CSERE(std::int16_t I, std::int16_t J);
  void KIIR();
};

using POSZTALY = OSZTALY*;

const TypeDescriptor TANULO::TYPE = TypeDescriptor::Of<TANULO>();
const TypeDescriptor OSZTALY::TYPE = TypeDescriptor::Of<OSZTALY>();

void TANULO::INIT(STR20 NEV0, std::int16_t KORA0) {
  NEV = NEV0;
  KORA = KORA0;
}

void OSZTALY::INIT() {
  STR20 NEV;
  std::int16_t KORA;
  // Asked again while the count is above 20. At the end of the input the
  // count reads as 0, which ends the asking.
  do {
    Write("A tanulók száma: "_cp);
    ReadLn(DB);
  } while (DB > 20);
  for (std::int16_t I = 1; I <= DB; I++) {
    Write("Neve         : ");
    ReadLn(NEV);
    Write("Születési éve: "_cp);
    ReadLn(KORA);
    T[I] = New<TANULO>(&TANULO::INIT, NEV, KORA);
  }
}

void OSZTALY::DONE() {
  for (std::int16_t I = 1; I <= DB; I++) Dispose(T[I]);
}

// Exchanges the names and years of places I and J: the students' contents
// move, the pointers stay in place.
void OSZTALY::CSERE(std::int16_t I, std::int16_t J) {
  STR20 S = T[I]->NEV;
  std::int16_t K = T[I]->KORA;
  T[I]->NEV = T[J]->NEV;
  T[I]->KORA = T[J]->KORA;
  T[J]->NEV = S;
  T[J]->KORA = K;
}

// Exchange sort by name, ascending.
void OSZTALY::ABC_RENDEZ() {
  const std::int16_t UTOLSO = RangeCheck<std::int16_t>(SubChecked(DB, 1));
  for (std::int16_t I = 1; I <= UTOLSO; I++)
    for (std::int16_t J = RangeCheck<std::int16_t>(AddChecked(I, 1)); J <= DB;
         J++)
      if (T[I]->NEV > T[J]->NEV) CSERE(I, J);
}

// Exchange sort by year of birth, descending.
void OSZTALY::KORA_RENDEZ() {
  const std::int16_t UTOLSO = RangeCheck<std::int16_t>(SubChecked(DB, 1));
  for (std::int16_t I = 1; I <= UTOLSO; I++)
    for (std::int16_t J = RangeCheck<std::int16_t>(AddChecked(I, 1)); J <= DB;
         J++)
      if (T[I]->KORA < T[J]->KORA) CSERE(I, J);
}

// One line per student: the name filled with blanks to 20 columns (at least
// one blank), then the year.
void OSZTALY::KIIR() {
  std::int16_t N;
  for (std::int16_t I = 1; I <= DB; I++) {
    N = Length(T[I]->NEV);
    WriteLn(T[I]->NEV, Field(' ', SubChecked(20, N)), Field(T[I]->KORA, 3));
  }
}

POSZTALY PEVF;

void MainBlock() {
  PEVF = New<OSZTALY>(&OSZTALY::INIT);
  WriteLn();
  WriteLn("Alapadatok");
  PEVF->KIIR();
  PEVF->ABC_RENDEZ();
  WriteLn();
  WriteLn("Név szerint rendezett adatok"_cp);
  PEVF->KIIR();
  WriteLn();
  PEVF->KORA_RENDEZ();
  WriteLn("Születési év szerint rendezett adatok"_cp);
  PEVF->KIIR();
  Dispose(PEVF, &OSZTALY::DONE);
  ReadLn();
}
