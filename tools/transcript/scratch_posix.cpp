/*
 * Makes the scratch folder with mkdtemp, which picks the suffix and creates the folder in one
 * step.
 */
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/transcript/scratch.h"

namespace transcript {

ScratchDir MakeScratchDir() {
  std::string dir =
      (std::filesystem::temp_directory_path() / "transcript.XXXXXX").string();
  // mkdtemp rewrites the X's inside dir itself.
  if (::mkdtemp(dir.data()) == nullptr)
    return {{},
            std::string("cannot make a working directory: ") +
                std::strerror(errno)};
  return {dir, {}};
}

}  // namespace transcript
