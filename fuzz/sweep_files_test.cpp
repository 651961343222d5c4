#include "fuzz/sweep_files.h"

#include <gtest/gtest.h>

#include <string>

namespace sweep {
namespace {

struct FileCase {
  const char* content;
  bool good;
};

void ExpectVerdicts(std::string (*check)(std::string_view),
                    std::initializer_list<FileCase> cases) {
  for (const FileCase& c : cases) {
    EXPECT_EQ(check(c.content).empty(), c.good) << "[" << c.content << "]";
  }
}

TEST(WholeLines, AcceptsOnlyCrLfEndedLines) {
  std::string problem;
  EXPECT_EQ(WholeLines("a\r\n\r\nb c\r\n", problem),
            (std::vector<std::string_view>{"a", "", "b c"}));
  EXPECT_TRUE(problem.empty());
  for (const char* bad : {"a\r\nb", "a\n", "a\rb\r\n", "\r"}) {
    problem.clear();
    EXPECT_TRUE(WholeLines(bad, problem).empty());
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST(CheckGoodsFile, KnowsTheLinesTheProgramWrites) {
  ExpectVerdicts(
      CheckGoodsFile,
      {
          {"", true},
          {"   5      120.50     csavar\r\n"
           "  12        3.25       anya\r\n",
           true},
          // A five-character count touches the price field.
          {"-1234        5.00         jo\r\n", true},
          {"12345123456789.50      rossz\r\n", true},
          // Negative zero, an empty identifier, a price of 1e36 and more.
          {"   0       -0.00           \r\n", true},
          {"   1 1.000000000000000E+036          x\r\n", true},
          {"-32768-1.234567890123457E+300 abcdefghij\r\n", true},
          // No line end, a short line, a count out of range, a price without
          // its 2 decimals, a count not filled to its field, an identifier
          // field without its leading blank.
          {"   5      120.50     csavar", false},
          {"   5      120.50\r\n", false},
          {"40000      120.50     csavar\r\n", false},
          {"   5       120.5     csavar\r\n", false},
          {"  5      120.50     csavar\r\n", false},
          {"   5      120.50abcdefghijk\r\n", false},
          {"   5      120.50     csavar\r\n   6", false},
      });
}

TEST(CheckDiskFile, KnowsTheLinesTheProgramWrites) {
  ExpectVerdicts(
      CheckDiskFile,
      {
          {"", true},
          {"  80 HD01\r\n12345 x\r\n-1000 \r\n   0  two words\r\n", true},
          {"  80 abcdefghij\r\n", true},
          {"  80 abcdefghijk\r\n", false},  // longer than the identifier
          {"  80\r\n", false},              // no blank after the capacity
          {" 80 HD01\r\n", false},          // capacity field too narrow
          {"99999 HD01\r\n", false},        // beyond 16 bits
          {"  80 HD\x1A"
           "01\r\n",
           false},  // Ctrl+Z ends an identifier read
          {"  80 HD01\n", false},
          {"  80 HD01\r\n  9", false},
      });
}

TEST(CheckIntegerFile, WantsWholeElements) {
  EXPECT_TRUE(CheckIntegerFile("").empty());
  EXPECT_TRUE(CheckIntegerFile(std::string("\xFF\xFF\x02\x00", 4)).empty());
  EXPECT_FALSE(CheckIntegerFile("abc").empty());
}

TEST(DataFilesOf, NamesTheFileProgramsFiles) {
  EXPECT_EQ(DataFilesOf("aruk").at(0).name, "aruk.txt");
  EXPECT_TRUE(DataFilesOf("aruk").at(0).written);
  EXPECT_EQ(DataFilesOf("railstat").at(0).name, "vonat.txt");
  EXPECT_FALSE(DataFilesOf("railstat").at(0).written);
  EXPECT_EQ(DataFilesOf("diskmenu").at(0).name, "hdd.TXT");
  EXPECT_TRUE(DataFilesOf("cplxrec").empty());
}

TEST(DataFilesOf, DiskReadBackStopsAfterTwentyLines) {
  const DataFile& disks = DataFilesOf("diskmenu").at(0);
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "  80 HD01\r\n";
  EXPECT_EQ(disks.read_back_exit(twenty), 0);
  EXPECT_EQ(disks.read_back_exit(twenty + "   1 x\r\n"), 201);
}

}  // namespace
}  // namespace sweep
