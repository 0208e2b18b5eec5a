// kernelrun IMAGE [SCANS] [--online]: runs the panel kernel headless on the
// image's bytes for SCANS scans (default 100) and prints what happened.
// Off-line simulation unless --online is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "emulator/kernel/kernelhost.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

constexpr BYTE kRunModeDirectOnline = 20;

int Usage() {
  std::fprintf(stderr, "usage: kernelrun IMAGE [SCANS] [--online]\n");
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

  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "kernelrun: cannot read %s\n", path);
    return 1;
  }
  std::vector<BYTE> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  PrintKernelRunReport(RunKernelHeadless(std::move(image), INT(scans), runMode), stdout);
  return 0;
}
