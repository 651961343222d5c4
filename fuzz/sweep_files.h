// The data files of the file programs, as the sweep places and checks them:
// example content to put in a run's directory beforehand, and what the
// file may look like after a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/sweep_input.h"

namespace sweep {

// A data file one program uses.
struct DataFile {
  // The fixed name; empty for a file the user names at run time.
  std::string_view name;
  // Whether the program (re)writes the file. A file a program only reads
  // must be exactly as it was after every run.
  bool written = false;
  // For a written file: what is wrong with the content the program left,
  // or an empty string when it is a well-formed file of the program.
  std::string (*check)(std::string_view content) = nullptr;
  // Example content in the program's format, sometimes odd or damaged.
  std::string (*sample)(Random& random) = nullptr;
  // A second run of the program that reads a file it wrote back: its input
  // (empty for none) and the exit code it must end with for that content.
  std::string_view read_back_input;
  int (*read_back_exit)(std::string_view content) = nullptr;
};

// The data files of a program; none for most programs.
const std::vector<DataFile>& DataFilesOf(std::string_view program);

// The content split into lines when it is made of whole CR LF lines only;
// otherwise the reason it is not, in `problem`.
std::vector<std::string_view> WholeLines(std::string_view content,
                                         std::string& problem);

// Checks of the formats the programs write.
std::string CheckGoodsFile(std::string_view content);    // aruk.txt
std::string CheckDiskFile(std::string_view content);     // hdd.TXT
std::string CheckIntegerFile(std::string_view content);  // 16-bit elements

}  // namespace sweep
