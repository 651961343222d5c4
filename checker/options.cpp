/*
 * Parses the checker's command line into Options, or into a UsageError that carries both an
 * English and a Hungarian message. ParseOptions hands each leading word that begins with '-' to
 * TakeOption, which may consume the next word as a value through TakeValue by advancing the shared
 * index. The word "--" ends the options, the first word that is not an option is the exercise
 * name, and the rest is the program's command. After the loop, ParseOptions checks how --each, a
 * program and -j combine. Usage returns the help text in the chosen language through Pick.
 */
#include "checker/options.h"

#include <cstdlib>
#include <string_view>

namespace checker {

namespace {

// Reads the value of an option that takes one; false when it is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i,
               std::string& value) {
  // The value is the next word. On success i points at it, so the caller's loop increment moves
  // past it.
  if (i + 1 >= args.size()) return false;
  value = args[++i];
  return true;
}

std::optional<std::chrono::milliseconds> Seconds(const std::string& text) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // Rejects empty text, trailing characters such as "5s", zero, negatives, NaN (which fails
  // seconds > 0) and more than an hour. "2.5" becomes 2500 ms, truncated to whole milliseconds.
  if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 3600)
    return std::nullopt;
  return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Applies one option; returns what is wrong, or an empty error.
UsageError TakeOption(const std::vector<std::string>& args, std::size_t& i,
                      Options& o) {
  const std::string& arg = args[i];
  std::string value;
  if (arg == "--terminal") {
    o.terminal = true;
  } else if (arg == "--verbose") {
    o.verbose = true;
  } else if (arg == "--no-sandbox") {
    o.no_sandbox = true;
  } else if (arg == "--timeout") {
    if (!TakeValue(args, i, value))
      return {"--timeout needs a number of seconds",
              "a --timeout után adja meg a másodperceket"};
    const auto timeout = Seconds(value);
    if (!timeout)
      return {"--timeout takes seconds, more than 0 and at most 3600",
              "a --timeout 0-nál több és legfeljebb 3600 másodpercet fogad el"};
    o.timeout = *timeout;
  } else if (arg == "--lang") {
    // A missing or unknown value fails here, before anything is stored.
    if (!TakeValue(args, i, value) || !ParseLang(value))
      return {"--lang takes hu or en", "a --lang értéke hu vagy en"};
    o.lang = ParseLang(value);
  } else if (arg == "--junit" || arg == "--json" || arg == "--each" ||
             arg == "--cases-dir") {
    // An empty path is refused as well as a missing one. The conditional below picks which field
    // receives the value.
    if (!TakeValue(args, i, value) || value.empty())
      return {arg + " needs a path",
              "a(z) " + arg + " után adjon meg egy útvonalat"};
    (arg == "--junit"  ? o.junit_file
     : arg == "--json" ? o.json_file
     : arg == "--each" ? o.each_dir
                       : o.cases_dir) = value;
  } else if (arg == "--case") {
    if (!TakeValue(args, i, value) || value.empty())
      return {"--case needs a case's id",
              "a --case után adja meg egy eset azonosítóját"};
    // Each --case adds one id, so the option can be repeated.
    o.only_cases.push_back(value);
  } else if (arg == "-j") {
    if (!TakeValue(args, i, value))
      return {"-j needs a number", "a -j után adjon meg egy számot"};
    char* end = nullptr;
    const long jobs = std::strtol(value.c_str(), &end, 10);
    // The whole word must be a base-10 integer from 1 to 64. For example, "0" or "3x" fails and
    // leaves jobs at 0.
    if (value.empty() || *end != '\0' || jobs < 1 || jobs > 64)
      return {"-j takes a number from 1 to 64",
              "a -j értéke 1 és 64 közötti szám"};
    o.jobs = static_cast<int>(jobs);
  } else {
    return {"unknown option " + arg, "ismeretlen kapcsoló: " + arg};
  }
  // An empty English message tells ParseOptions that the option was applied.
  return {};
}

}  // namespace

std::variant<Options, UsageError> ParseOptions(
    const std::vector<std::string>& args) {
  Options o;
  std::size_t i = 0;
  // Only words starting with '-' are options. The first other word ends the loop, so anything
  // after the name belongs to the program, even if it looks like an option.
  for (; i < args.size() && args[i].starts_with("-"); ++i) {
    // "--" ends the options, so a name that starts with '-' can follow.
    if (args[i] == "--") {
      ++i;
      break;
    }
    // TakeOption may advance i to a value it consumed, and the loop's ++i then moves on to the
    // next word.
    if (UsageError error = TakeOption(args, i, o); !error.en.empty())
      return error;
  }
  if (i == args.size())
    return UsageError{"the exercise's name is missing",
                      "hiányzik a feladat neve"};
  o.name = args[i++];
  // Everything after the name is the program and its arguments, possibly none.
  o.command.assign(args.begin() + static_cast<long>(i), args.end());
  // Exactly one of --each and a program must be given. The check below rejects having both.
  if (o.each_dir.empty() && o.command.empty())
    return UsageError{"the program to check is missing",
                      "hiányzik az ellenőrizendő program"};
  if (!o.each_dir.empty() && !o.command.empty())
    return UsageError{"--each takes the exercise's name only, not a program",
                      "a --each mellé csak a feladat neve kell, program nem"};
  // jobs stays 0 unless -j succeeded, because TakeOption stores only values from 1 to 64.
  if (o.jobs > 0 && o.each_dir.empty())
    return UsageError{"-j works with --each",
                      "a -j csak a --each mellett használható"};
  return o;
}

std::string Usage(Lang lang) {
  return Pick(
      lang,
      "usage: kurzus check [OPTION...] NAME PROGRAM [ARG...]\n"
      "       kurzus check [OPTION...] --each DIR NAME\n"
      "Runs the cases of exercise NAME on PROGRAM (any command: a program,\n"
      "or an interpreter with its script) and says which pass.\n"
      "  --timeout SECONDS  time limit of each run (default 5)\n"
      "  --terminal         also run the console cases on a terminal\n"
      "  --verbose          also list the cases not run, with the reason\n"
      "  --case ID          run only this case (repeatable; --json lists ids)\n"
      "  --lang hu|en       the language of the report (default: the locale)\n"
      "  --junit FILE       also write the results as JUnit XML\n"
      "  --json FILE        also write the results as JSON\n"
      "  --no-sandbox       run without bubblewrap's sandbox\n"
      "  --each DIR         check every submission in DIR: report.csv and\n"
      "                     report.html go into the current folder\n"
      "  -j N               with --each, N submissions at a time\n"
      "Exit code: 0 when every case passes, 1 when one fails, 2 for an error\n"
      "before any case ran.\n",
      "használat: kurzus check [KAPCSOLÓ...] NÉV PROGRAM [ARGUMENTUM...]\n"
      "           kurzus check [KAPCSOLÓ...] --each MAPPA NÉV\n"
      "A NÉV feladat eseteit futtatja a PROGRAM-mal (bármilyen parancs:\n"
      "program vagy értelmező a szkriptjével), és megmondja, melyik sikeres.\n"
      "  --timeout MÁSODPERC  egy futás időkorlátja (alapesetben 5)\n"
      "  --terminal           a konzolos eseteket terminálon is futtatja\n"
      "  --verbose            a nem futtatott eseteket is felsorolja, okkal\n"
      "  --case AZONOSÍTÓ     csak ezt az esetet futtatja (többször is\n"
      "                       megadható; a --json felsorolja az azonosítókat)\n"
      "  --lang hu|en         a jelentés nyelve (alapesetben a területi\n"
      "                       beállítás szerint)\n"
      "  --junit FÁJL         az eredményt JUnit XML-ként is kiírja\n"
      "  --json FÁJL          az eredményt JSON-ként is kiírja\n"
      "  --no-sandbox         a bubblewrap homokozója nélkül futtat\n"
      "  --each MAPPA         a MAPPA minden beadott megoldását ellenőrzi; a\n"
      "                       report.csv és a report.html az aktuális\n"
      "                       mappába kerül\n"
      "  -j N                 --each mellett egyszerre N megoldást\n"
      "Kilépési kód: 0, ha minden eset sikeres, 1, ha valamelyik nem, 2, ha\n"
      "hiba miatt egy eset sem futott.\n");
}

}  // namespace checker
