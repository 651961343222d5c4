// The sentences of Describe, in English and Hungarian.
#include <csignal>
#include <initializer_list>
#include <string>

#include "checker/diagnose.h"

namespace checker {

namespace {

// One sentence or phrase in both languages, English then Hungarian, the order in which they are
// passed to Pick.
struct Text {
  const char* en;
  const char* hu;
};

// What each cause says. Placeholders: {0} where (the output, or a file),
// {1} the line, {2} the expected and {3} the actual number, {4} the
// expected and {5} the actual text, {6} the signal's name and {7} what it
// means, {8} the file's name, {9} where, starting a sentence.
Text Sentence(Cause cause) {
  switch (cause) {
    case Cause::kNone:
      return {"Nothing differs from what is expected.",
              "Semmi sem tér el a várttól."};
    case Cause::kEndlessOutput:
      return {
          "The program wrote more output than allowed: it probably "
          "writes in an endless loop.",
          "A program a megengedettnél több kimenetet írt: valószínűleg "
          "végtelen ciklusban ír."};
    // The busy and waiting timeouts differ only in the reason given; which one is chosen depends
    // on whether processor time reached a fifth of the limit.
    case Cause::kBusyTimeout:
      return {
          "The program did not finish within the time limit and kept the "
          "processor busy: it is probably in an endless loop.",
          "A program nem fejeződött be az időkorláton belül, és közben "
          "dolgoztatta a processzort: valószínűleg végtelen ciklusba "
          "került."};
    case Cause::kWaitingTimeout:
      return {
          "The program did not finish within the time limit and was "
          "waiting: it probably reads more input than the case gives.",
          "A program nem fejeződött be az időkorláton belül, és közben "
          "várakozott: valószínűleg több bemenetet olvas, mint amennyit "
          "az eset ad."};
    // {6} and {7} come from the kSignals table, or from a numbered fallback when the signal is not
    // in it.
    case Cause::kSignal:
      return {"The program was stopped by the signal {6} ({7}).",
              "A programot a {6} jelzés állította le ({7})."};
    // {2} is the expected exit code, which is also the run-time error number the expected output
    // reports.
    case Cause::kNoRuntimeError:
      return {
          "The program ended normally (exit code 0), but it should have "
          "stopped with run-time error {2}.",
          "A program rendben véget ért (0-s kilépési kód), pedig futási "
          "hibával kellett volna leállnia (hibakód: {2})."};
    // {3} is the actual exit code, which is also the error number the program reported.
    case Cause::kUnexpectedReport:
      return {
          "The program stopped with run-time error {3} where the dialogue "
          "should have gone on.",
          "A program futási hibával leállt (hibakód: {3}), pedig a "
          "párbeszédnek folytatódnia kellett volna."};
    case Cause::kWrongExitCode:
      return {"The program ended with exit code {3}, but {2} is expected.",
              "A program kilépési kódja {3}, de a várt kód {2}."};
    // Hungarian sentences open with the place, so they use {9}, the capitalised form; English
    // keeps {0} mid-sentence.
    case Cause::kLfLineEnds:
      return {"Line {1} of {0} ends in LF alone, where CR LF is expected.",
              "{9} {1}. sora csak LF-re végződik, pedig CR LF a várt sorvég."};
    case Cause::kMissingFinalLineEnd:
      return {"The last line of {0} has no line end (CR LF).",
              "{9} utolsó sorának nincs sorvége (CR LF)."};
    // {4} holds the expected letter already converted to UTF-8, so the quoted letter reads right
    // in either language.
    case Cause::kUtf8:
      return {
          "In line {1} of {0} the letter “{4}” is written in UTF-8, where "
          "code page 852 is expected.",
          "{9} {1}. sorában a(z) „{4}” betű UTF-8 kódolású, pedig 852-es "
          "kódlap szerinti a várt."};
    case Cause::kWindows1250:
      return {
          "In line {1} of {0} the letter “{4}” is written in Windows-1250 "
          "(Latin-2), where code page 852 is expected.",
          "{9} {1}. sorában a(z) „{4}” betű Windows-1250 (Latin-2) "
          "kódolású, pedig 852-es kódlap szerinti a várt."};
    case Cause::kBlanks:
      return {
          "Line {1} of {0} differs only in blanks: some are missing or "
          "extra.",
          "{9} {1}. sora csak a szóközökben tér el: valahol hiányzik vagy "
          "fölösleges egy szóköz."};
    // {2} and {3} are field widths here, not exit codes.
    case Cause::kNumberWidth:
      return {
          "In line {1} of {0} the field width of the number {5} is {3}, "
          "where {2} is expected.",
          "{9} {1}. sorában a(z) {5} szám mezőszélessége {3}, pedig {2} "
          "a várt."};
    case Cause::kNumberDecimals:
      return {
          "In line {1} of {0} the number is written as {5}, where {4} is "
          "expected: the number of decimals differs.",
          "{9} {1}. sorában a szám alakja {5}, pedig {4} a várt: eltér a "
          "tizedesjegyek száma."};
    case Cause::kNumberForm:
      return {
          "In line {1} of {0} the number is written as {5}, where {4} is "
          "expected: exponent form and fixed point differ.",
          "{9} {1}. sorában a szám alakja {5}, pedig {4} a várt: eltér a "
          "normálalak és a tizedestört alak."};
    case Cause::kNumberPrecision:
      return {
          "In line {1} of {0} the number {5} differs from the expected {4} "
          "only in its last digits: it was probably computed with less "
          "than 80-bit extended precision.",
          "{9} {1}. sorában a(z) {5} szám csak az utolsó jegyeiben tér el "
          "a várt {4} értéktől: valószínűleg a 80 bites kiterjesztett "
          "pontosságnál kisebb pontossággal készült."};
    // {4} and {5} carry the missing or extra text without its line end.
    case Cause::kMissingLine:
      return {"Line {1} of {0} is missing: “{4}”.",
              "{9} {1}. sora hiányzik: „{4}”."};
    case Cause::kExtraLine:
      return {"Line {1} of {0} is extra: “{5}”.",
              "{9} {1}. sora fölösleges: „{5}”."};
    case Cause::kMissingPrompt:
      return {"In line {1} of {0} the text “{4}” is missing.",
              "{9} {1}. sorából hiányzik ez a szöveg: „{4}”."};
    case Cause::kExtraPrompt:
      return {"In line {1} of {0} the text “{5}” is extra.",
              "{9} {1}. sorában fölösleges ez a szöveg: „{5}”."};
    // Both causes share one sentence; {9} names the output or the file, so the reader still sees
    // which one differs.
    case Cause::kOutputDiffers:
    case Cause::kFileDiffers:
      return {"{9} differs from what is expected, first in line {1}.",
              "{9} eltér a várttól (első eltérés: {1}. sor)."};
    // {8} is the bare name, without the article Where adds, since the sentence supplies its own.
    case Cause::kFileMissing:
      return {"The file {8} is missing after the run.",
              "A futás után hiányzik a(z) {8} állomány."};
    case Cause::kFileExtra:
      return {"The file {8} exists after the run, but it should not.",
              "A futás után létezik a(z) {8} állomány, pedig nem kellene."};
  }
  // Reached only by a value that matches no case, such as an integer cast to Cause; it gives an
  // empty sentence in both languages.
  return {"", ""};
}

// One signal number with its conventional name and a meaning in each language.
struct SignalText {
  int signal;
  const char* name;
  Text meaning;
};

// Signals by their Linux numbers, the same on x86-64 and ARM: the checker
// meets signals only there, and is built for Windows too, which has few.
constexpr SignalText kSignals[] = {
    {11, "SIGSEGV", {"invalid memory access", "érvénytelen memóriaelérés"}},
    {7, "SIGBUS", {"invalid memory access", "érvénytelen memóriaelérés"}},
    {8, "SIGFPE", {"arithmetic error", "aritmetikai hiba"}},
    {4, "SIGILL", {"invalid instruction", "érvénytelen utasítás"}},
    {6,
     "SIGABRT",
     {"the program aborted itself", "a program megszakította önmagát"}},
    {9, "SIGKILL", {"killed", "kilőtték"}},
    {15, "SIGTERM", {"asked to end", "leállításra kérték"}},
    {13, "SIGPIPE", {"writing to a closed pipe", "írás lezárt csővezetékbe"}},
    {24, "SIGXCPU", {"processor time limit", "processzoridő-korlát"}},
    {25, "SIGXFSZ", {"file size limit", "állományméret-korlát"}},
};

std::string Fill(std::string_view text,
                 std::initializer_list<std::string> args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i + 2 check keeps text[i + 2] in range, so a "{1" at the very end is copied literally.
    const bool placeholder = text[i] == '{' && i + 2 < text.size() &&
                             text[i + 1] >= '0' && text[i + 1] <= '9' &&
                             text[i + 2] == '}';
    if (!placeholder) {
      out += text[i];
      continue;
    }
    const auto index = static_cast<std::size_t>(text[i + 1] - '0');
    if (index < args.size()) out += *(args.begin() + index);
    // Together with the loop's ++i this steps past all three characters of the placeholder.
    i += 2;
  }
  return out;
}

// An empty file name stands for the program's output. For a file the two languages differ in word
// order: English prefixes "the file ", Hungarian wraps the name, so "adat.txt" becomes "A(z)
// adat.txt állomány".
std::string Where(const Diagnosis& d, Lang lang, bool capital) {
  if (d.file.empty())
    return capital ? Pick(lang, "The output", "A kimenet")
                   : Pick(lang, "the output", "a kimenet");
  return (capital ? Pick(lang, "The file ", "A(z) ")
                  : Pick(lang, "the file ", "a(z) ")) +
         d.file + Pick(lang, "", " állomány");
}

}  // namespace

// Gives each cause a fixed lowercase, hyphenated key that does not depend on language, and
// "unknown" for a value outside the enumeration.
const char* CauseName(Cause cause) {
  switch (cause) {
    case Cause::kNone: return "none";
    case Cause::kEndlessOutput: return "endless-output";
    case Cause::kBusyTimeout: return "busy-timeout";
    case Cause::kWaitingTimeout: return "waiting-timeout";
    case Cause::kSignal: return "signal";
    case Cause::kNoRuntimeError: return "no-runtime-error";
    case Cause::kUnexpectedReport: return "unexpected-report";
    case Cause::kWrongExitCode: return "wrong-exit-code";
    case Cause::kLfLineEnds: return "lf-line-ends";
    case Cause::kMissingFinalLineEnd: return "missing-final-line-end";
    case Cause::kUtf8: return "utf8";
    case Cause::kWindows1250: return "windows1250";
    case Cause::kBlanks: return "blanks";
    case Cause::kNumberWidth: return "number-width";
    case Cause::kNumberDecimals: return "number-decimals";
    case Cause::kNumberForm: return "number-form";
    case Cause::kNumberPrecision: return "number-precision";
    case Cause::kMissingLine: return "missing-line";
    case Cause::kExtraLine: return "extra-line";
    case Cause::kMissingPrompt: return "missing-prompt";
    case Cause::kExtraPrompt: return "extra-prompt";
    case Cause::kOutputDiffers: return "output-differs";
    case Cause::kFileMissing: return "file-missing";
    case Cause::kFileExtra: return "file-extra";
    case Cause::kFileDiffers: return "file-differs";
  }
  return "unknown";
}

// Fills the cause's sentence in the chosen language. Every argument is built whatever the cause,
// so fields a sentence does not use cost only the work of formatting them.
std::string Describe(const Diagnosis& d, Lang lang) {
  // Fallback for a signal missing from kSignals: signal 42 reads "number 42" in English and "42.
  // számú" in Hungarian.
  std::string name = Pick(lang, "number ", "") + std::to_string(d.signal) +
                     Pick(lang, "", ". számú");
  std::string meaning = Pick(lang, "unknown signal", "ismeretlen jelzés");
  // A match replaces both fallbacks; signal 11 then gives "SIGSEGV" and "invalid memory access",
  // so the sentence reads "The program was stopped by the signal SIGSEGV (invalid memory access)."
  for (const SignalText& s : kSignals) {
    if (s.signal != d.signal) continue;
    name = s.name;
    meaning = Pick(lang, s.meaning.en, s.meaning.hu);
  }
  // The argument list's order must follow the placeholder numbers {0} to {9} listed above
  // Sentence; reordering it would shift the words of every sentence.
  const Text text = Sentence(d.cause);
  return Fill(
      Pick(lang, text.en, text.hu),
      {Where(d, lang, false), std::to_string(d.line),
       std::to_string(d.expected), std::to_string(d.actual), d.expected_text,
       d.actual_text, name, meaning, d.file, Where(d, lang, true)});
}

}  // namespace checker
