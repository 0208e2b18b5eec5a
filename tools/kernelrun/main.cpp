// kernelrun OBJECTFILE [SCANS] [--online]: runs the panel kernel headless on
// the project of an object file for SCANS scans (default 100) and prints what
// happened.
// Off-line simulation unless --online is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emulator/kernel/kernelhost.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

constexpr BYTE kRunModeDirectOnline = 20;

int Usage() {
  std::fprintf(stderr, "usage: kernelrun OBJECTFILE [SCANS] [--online]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  long scans = 100;
  BYTE runMode = kRunModeOffline;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--online") == 0) {
      runMode = kRunModeDirectOnline;
    } else if (!path) {
      path = argv[i];
    } else {
      char* end = nullptr;
      scans = std::strtol(argv[i], &end, 10);
      if (*end != '\0' || scans < 0 || scans > 100000000) return Usage();
    }
  }
  if (!path) return Usage();

  PrintKernelRunReport(RunKernelHeadless(path, INT(scans), runMode), stdout);
  return 0;
}
