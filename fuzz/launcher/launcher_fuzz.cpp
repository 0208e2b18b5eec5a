// The launcher's readers of outside data on arbitrary bytes: the first byte
// picks the reader, the rest is its input. Command lines (values never hold
// a blank followed by a dash nor end in a blank, built lines carry them whole), PLC type header lines, object file
// heads, and driver packages split into Norrel.plb and Norrel.dll (written
// only from a whole package, exactly its two parts).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/driverpackage.h"
#include "formats/plctypeline.h"
#include "launcher/launchercommandline.h"
#include "launcher/objectfilehead.h"
#include "launcher/plcprograms.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"

namespace {

// The folder is made on the first call and reused for the whole run, so files written for one
// input are still there for the next unless something replaces or removes them.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = hmi::JoinPath(hmi::TempDirectory(), "launcherfuzzXXXXXX");
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name only after
    // this call.
    if (!mkdtemp(pattern.data())) std::abort();
    // Package writes into Drivers, and an ofstream does not create missing directories.
    if (::mkdir(hmi::JoinPath(pattern, "Drivers").c_str(), 0755) != 0) std::abort();
    return pattern;
  }();
  return folder;
}

// Truncation keeps the tail of a longer earlier input out of this one; the stream closes on
// return, so a reader opening the path next sees every byte.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void CommandLine(const std::string& text) {
  using namespace hmi::launcher;
  LauncherCommandLine line = ParseLauncherCommandLine(text);
  // An empty value passes: find reports npos, and the emptiness test keeps back() off an empty
  // string.
  for (const std::string& value : {line.objectPath, line.packageName})
    if (value.find(" -") != std::string::npos || (!value.empty() && (value.back() == ' ' || value.back() == '\t')))
      std::abort();
  if (line.station < -1) std::abort();
  // Text such as "x -m" must therefore yield some action, whatever follows the switch.
  if (line.action == LauncherAction::kNone && text.find(" -m") != std::string::npos) std::abort();
  std::string built = BuildOnlineSimulationLine({0, 1, true}, line.objectPath, false, line.station);
  if (built.find(line.objectPath) == std::string::npos) std::abort();
}

void HeaderLine(const std::string& text) {
  hmi::plctype::CPlcTypeLine line(text);
  // Any text at all, even an empty one, must parse with the answer 1.
  if (line.ParseHeader() != 1) std::abort();
  if (line.GetTypeId() < -1) std::abort();
  if (line.GetFieldEnd() > text.size()) std::abort();
}

void ObjectHead(const std::string& bytes) {
  const std::string path = hmi::JoinPath(Folder(), "Fuzz.qob");
  WriteFile(path, bytes);
  hmi::launcher::ObjectFileHead head = hmi::launcher::ReadObjectFileHead(path);
  // An id that was read must fit 16 bits, 0 to 65535; every other status must leave it at -1.
  if (head.status == hmi::launcher::ObjectFileHead::kRead && (head.plcId < 0 || head.plcId > 0xFFFF)) std::abort();
  if (head.status != hmi::launcher::ObjectFileHead::kRead && head.plcId != -1) std::abort();
}

void Package(const std::string& bytes) {
  using namespace hmi::launcher;
  const std::string folder = Folder();
  WriteFile(hmi::JoinPath(folder, "Drivers/Fuzz.pds"), bytes);
  SplitResult result = SplitDriverPackage(folder, 0, "Fuzz.pds");
  const std::string plb = hmi::JoinPath(folder, kDriverTextFile), dll = hmi::JoinPath(folder, kDriverLibraryFile);
  if (result != SplitResult::kWritten) {
    // Neither part may exist after a refusal, not even one left by an earlier input that split
    // well, since nothing here deletes them.
    if (Exists(plb) || Exists(dll)) std::abort();
    // The size test comes first so that ReadHeader is not given fewer bytes than a header; a
    // package that fits must not have been refused.
    if (bytes.size() >= hmi::pds::kHeaderSize &&
        hmi::pds::ReadHeader(reinterpret_cast<const BYTE*>(bytes.data())).FitsIn(bytes.size()))
      std::abort();
    return;
  }
  const hmi::pds::Header h = hmi::pds::ReadHeader(reinterpret_cast<const BYTE*>(bytes.data()));
  // This check must precede the substr calls, which throw when an offset lies past the end and
  // silently shorten a part that runs over it.
  if (!h.FitsIn(bytes.size())) std::abort();
  if (ReadFile(plb) != bytes.substr(hmi::pds::kHeaderSize, h.textSize)) std::abort();
  if (ReadFile(dll) != bytes.substr(size_t(h.LibraryOffset()), h.librarySize)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no reader to pick, and size - 1 would wrap around.
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The remainder picks the reader: a first byte of 6 gives 2, the object file head.
  switch (data[0] % 4) {
    case 0: CommandLine(input); break;
    case 1: HeaderLine(input); break;
    case 2: ObjectHead(input); break;
    default: Package(input); break;
  }
  return 0;
}
