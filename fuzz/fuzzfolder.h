// A folder of a fuzz target's own under the temporary directory, made once
// per run, for the files a reader under test opens by name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/paths.h"

namespace fuzzfolder {

inline std::string Make(const char* stem) {
  std::string pattern = hmi::JoinPath(hmi::TempDirectory(), std::string(stem) + "XXXXXX");
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// The same in memory (/dev/shm) where the system has it, for a target whose
// runs write whole files: a file flushed to disk before it is renamed into
// place would cost more than the rest of the run.
inline std::string MakeInMemory(const char* stem) {
  if (::access("/dev/shm", W_OK) != 0) return Make(stem);
  std::string pattern = hmi::JoinPath("/dev/shm", std::string(stem) + "XXXXXX");
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Makes the folder and works in it from now on.
inline std::string Enter(const char* stem) {
  std::string folder = Make(stem);
  if (chdir(folder.c_str()) != 0) std::abort();
  return folder;
}

}  // namespace fuzzfolder
