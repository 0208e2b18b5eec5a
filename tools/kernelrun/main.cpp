// kernelrun OBJECTFILE [SCANS] [--online] [--zeros] [--png FILE]: runs the
// panel kernel headless on the project of an object file for SCANS scans
// (default 100) and prints what happened; --png writes the screen after the
// last scan in the panel palette. Off-line simulation unless --online is
// given. There is no PLC: with --zeros the start window's objects get their
// bits and words as a PLC of all zeros would send them, so that parts show.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emulator/kernel/kernelhost.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

constexpr BYTE kRunModeDirectOnline = 20;

int Usage() {
  std::fprintf(stderr, "usage: kernelrun OBJECTFILE [SCANS] [--online] [--zeros] [--png FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  const char* png = nullptr;
  long scans = 100;
  BYTE runMode = kRunModeOffline;
  bool zeros = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--online") == 0) {
      runMode = kRunModeDirectOnline;
    } else if (std::strcmp(argv[i], "--zeros") == 0) {
      zeros = true;
    } else if (std::strcmp(argv[i], "--png") == 0) {
      if (++i >= argc) return Usage();
      png = argv[i];
    } else if (!path) {
      path = argv[i];
    } else {
      char* end = nullptr;
      scans = std::strtol(argv[i], &end, 10);
      if (*end != '\0' || scans < 0 || scans > 100000000) return Usage();
    }
  }
  if (!path) return Usage();

  const KernelRunReport report = RunKernelHeadless(path, INT(scans), runMode, zeros);
  PrintKernelRunReport(report, stdout);
  if (png && !WriteScreenPng(report, png)) {
    std::fprintf(stderr, "kernelrun: cannot write the screen to %s\n", png);
    return 1;
  }
  return 0;
}
