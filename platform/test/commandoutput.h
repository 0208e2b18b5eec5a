// What a shell command line writes to its standard output, for tests that
// call the system's tools (pdftotext, pdftoppm); empty when it cannot run.
#pragma once

#include <cstdio>
#include <string>

namespace hmi::test {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace hmi::test
