// pdspack: builds a driver package (*.pds) from its three parts, so that a
// PLC's outside driver can be installed in the program directory's Drivers
// folder.
//
//   pdspack [--auxiliary] [--scramble] OUTPUT PLCID TEXTFILE CODEFILE LIBRARYFILE
//
// TEXTFILE is the PLC type text of the package's PLC types, CODEFILE the
// panel driver code (stored scrambled with --scramble) and LIBRARYFILE the
// driver library the emulator loads. --auxiliary marks the package's types
// as auxiliary device types.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/driverpackage.h"
#include "platform/base/wholefile.h"

namespace {

int Usage() {
  std::fputs("usage: pdspack [--auxiliary] [--scramble] OUTPUT PLCID TEXTFILE CODEFILE LIBRARYFILE\n", stderr);
  return 2;
}

bool ReadPart(const char* path, std::string& bytes) {
  constexpr size_t kMaxPart = 0xFFFFFFFFu;
  hmi::FileBytes file = hmi::ReadWholeFile(path, kMaxPart);
  if (file.status != hmi::FileBytes::kRead) {
    std::fprintf(stderr, "pdspack: cannot read %s\n", path);
    return false;
  }
  bytes = std::move(file.bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  hmi::pds::Header header;
  std::vector<const char*> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--auxiliary") == 0)
      header.auxFlag = 1;
    else if (std::strcmp(argv[i], "--scramble") == 0)
      header.marker = hmi::pds::kScrambleMarker;
    else
      args.push_back(argv[i]);
  }
  if (args.size() != 5) return Usage();
  char* end = nullptr;
  errno = 0;
  unsigned long id = std::strtoul(args[1], &end, 10);
  if (errno != 0 || *end != '\0' || args[1][0] == '-' || id > 0xFFFFFFFFul) {
    std::fprintf(stderr, "pdspack: %s is not a PLC type id\n", args[1]);
    return 2;
  }
  header.plcId = DWORD(id);
  std::string text, code, library;
  if (!ReadPart(args[2], text) || !ReadPart(args[3], code) || !ReadPart(args[4], library)) return 1;
  std::string package = hmi::pds::BuildPackage(header, text, code, library);
  if (package.empty() || !hmi::WriteWholeFileAtomic(args[0], package)) {
    std::fprintf(stderr, "pdspack: cannot write %s\n", args[0]);
    return 1;
  }
  return 0;
}
