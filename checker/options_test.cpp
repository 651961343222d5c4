/*
 * Exercises ParseOptions on a full valid command line, on --each with -j, and on a table of
 * rejected lines. Each rejected line is matched by a fragment of its English message.
 */
#include "checker/options.h"

#include <gtest/gtest.h>

namespace checker {
namespace {

using Args = std::vector<std::string>;

TEST(ParseOptions, OptionsComeBeforeTheNameAndTheProgramKeepsTheRest) {
  // "--verbose" comes after the name and program here, so it must end up in the command.
  const auto parsed =
      ParseOptions({"--timeout", "2.5", "--terminal", "--lang", "hu", "--json",
                    "r.json", "calc", "python3", "calc.py", "--verbose"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  const Options& o = std::get<Options>(parsed);
  EXPECT_EQ(o.timeout, std::chrono::milliseconds(2500));
  EXPECT_TRUE(o.terminal);
  EXPECT_FALSE(o.verbose);  // it belongs to the program
  EXPECT_EQ(o.lang, Lang::kHu);
  EXPECT_EQ(o.json_file, "r.json");
  EXPECT_EQ(o.name, "calc");
  EXPECT_EQ(o.command, (Args{"python3", "calc.py", "--verbose"}));
}

TEST(ParseOptions, EachTakesAFolderAndTheNameOnly) {
  // -j between --each's folder and the name is still an option, and "3" is consumed as its value.
  const auto parsed = ParseOptions({"--each", "class", "-j", "3", "cplxrec"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  EXPECT_EQ(std::get<Options>(parsed).each_dir, "class");
  EXPECT_EQ(std::get<Options>(parsed).jobs, 3);
  EXPECT_TRUE(std::get<Options>(parsed).command.empty());
}

TEST(ParseOptions, RejectsWhatCannotBeMeant) {
  // Each row pairs arguments with a fragment expected in the English error. "5s" fails through its
  // trailing characters. The last row's -j 0 is refused while the options are read, before the
  // later --each checks run.
  const std::pair<Args, std::string> rows[] = {
      {{}, "name is missing"},
      {{"cplxrec"}, "program to check is missing"},
      {{"--timeout", "0", "cplxrec", "p"}, "more than 0"},
      {{"--timeout", "5s", "cplxrec", "p"}, "more than 0"},
      {{"--timeout"}, "needs a number"},
      {{"--lang", "de", "cplxrec", "p"}, "hu or en"},
      {{"--json"}, "needs a path"},
      {{"--frobnicate", "cplxrec", "p"}, "unknown option --frobnicate"},
      {{"--each", "d", "cplxrec", "p"}, "not a program"},
      {{"-j", "2", "cplxrec", "p"}, "-j works with --each"},
      {{"--each", "d", "-j", "0", "cplxrec"}, "from 1 to 64"},
  };
  for (const auto& [args, message] : rows) {
    const auto parsed = ParseOptions(args);
    // ASSERT stops the test at the first row that parses successfully.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << message;
    const UsageError& e = std::get<UsageError>(parsed);
    EXPECT_NE(e.en.find(message), std::string::npos) << e.en;
    // Every error must also carry a Hungarian message.
    EXPECT_FALSE(e.hu.empty());
  }
}

}  // namespace
}  // namespace checker
