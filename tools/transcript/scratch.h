// A fresh, empty folder of this run's own under the system's folder for
// temporary files.
#pragma once

#include <filesystem>
#include <string>

namespace transcript {

struct ScratchDir {
  // Empty when it could not be made. A path, not a string: where the C++
  // library does not read its own strings back the way it writes them
  // (UTF-8 out, Latin-1 in, with MinGW), a string would lose a name such as
  // C:\Users\Kovács\AppData\Local\Temp.
  std::filesystem::path path;
  std::string error;  // why not
};

// Makes a folder named transcript.XXXXXX with a new random suffix, which
// only this user may enter where the system has such permissions.
ScratchDir MakeScratchDir();

}  // namespace transcript
