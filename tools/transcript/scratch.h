// A fresh, empty folder of this run's own under the system's folder for
// temporary files.
#pragma once

#include <string>

namespace transcript {

struct ScratchDir {
  std::string path;   // empty when it could not be made
  std::string error;  // why not
};

// Makes a folder named transcript.XXXXXX with a new random suffix, which
// only this user may enter where the system has such permissions.
ScratchDir MakeScratchDir();

}  // namespace transcript
