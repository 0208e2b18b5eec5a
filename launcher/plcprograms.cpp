/*
 * Finds the program names a PLC type uses and unpacks driver packages into a text file and a
 * library file. The lookup scans the PLC type file line by line for a matching id. The unpacking
 * picks a package by name or by the id in its header, checks that header against the file length,
 * and copies both parts through temporary files. If any step fails, both output files are deleted.
 */
#include "launcher/plcprograms.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "formats/driverpackage.h"
#include "formats/plctypeline.h"
#include "platform/base/nocase.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi::launcher {

namespace {

using plctype::CPlcTypeLine;

// Copies n bytes from in to the file at path; false on a short read or a failed write.
bool CopyPart(std::ifstream& in, std::uint64_t n, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // Copying in pieces keeps memory use fixed: 150000 bytes go as 65536, 65536 and 18928.
  std::vector<char> buffer(64 * 1024);
  while (n > 0) {
    std::size_t chunk = n < buffer.size() ? std::size_t(n) : buffer.size();
    in.read(buffer.data(), std::streamsize(chunk));
    if (std::size_t(in.gcount()) != chunk) return false;
    out.write(buffer.data(), std::streamsize(chunk));
    if (!out) return false;
    n -= chunk;
  }
  // Closing flushes buffered data, so a late write error still shows in the stream state tested
  // next.
  out.close();
  return bool(out);
}

void RemoveOutputs(const std::string& folder) {
  std::remove(ResolvePath(JoinPath(folder, kDriverTextFile)).c_str());
  std::remove(ResolvePath(JoinPath(folder, kDriverLibraryFile)).c_str());
}

SplitResult Split(const std::string& folder, int plcId, const std::string& packageName) {
  const std::string drivers = JoinPath(folder, pds::kFolder);
  std::string name = packageName;
  // Without a given name, the first package whose header carries plcId is taken.
  if (name.empty()) {
    for (const std::string& candidate : FindFiles(JoinPath(drivers, std::string("*") + pds::kExtension))) {
      if (ReadDriverPackageId(JoinPath(drivers, candidate)) == plcId) {
        name = candidate;
        break;
      }
    }
    if (name.empty()) return SplitResult::kNoPackage;
  } else if (!IsBarePackageName(name)) {
    return SplitResult::kBadName;
  }
  std::ifstream in(ResolvePath(JoinPath(drivers, name)), std::ios::binary);
  if (!in) return SplitResult::kCannotOpen;
  in.seekg(0, std::ios::end);
  const std::uint64_t length = std::uint64_t(in.tellg());
  in.seekg(0);
  BYTE head[pds::kHeaderSize];
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (std::size_t(in.gcount()) != sizeof head) return SplitResult::kDamaged;
  const pds::Header h = pds::ReadHeader(head);
  // Must precede the copying, which relies on the header's sizes and offset.
  if (!h.FitsIn(length)) return SplitResult::kDamaged;

  // Neither file is committed until both parts are copied, so a failed copy replaces nothing here.
  FileReplacement text(ResolvePath(JoinPath(folder, kDriverTextFile)));
  FileReplacement library(ResolvePath(JoinPath(folder, kDriverLibraryFile)));
  if (!text.IsReady() || !library.IsReady()) return SplitResult::kCannotWrite;
  if (!CopyPart(in, h.textSize, text.TempPath())) return SplitResult::kCannotWrite;
  in.seekg(std::streamoff(h.LibraryOffset()));
  if (!in || !CopyPart(in, h.librarySize, library.TempPath())) return SplitResult::kCannotWrite;
  if (!text.Commit() || !library.Commit()) return SplitResult::kCannotWrite;
  return SplitResult::kWritten;
}

}  // namespace

PlcProgramLookup FindPlcProgram(const std::string& folder, int plcId, PlcProgramField field) {
  PlcProgramLookup lookup;
  std::ifstream in(ResolvePath(JoinPath(folder, kPlcTypeFile)), std::ios::binary);
  if (!in) return lookup;
  lookup.fileOpened = true;
  // Address rows read as header lines without an id; no PLC has none.
  if (plcId < 0) return lookup;
  CPlcTypeLine line;
  std::string text;
  while (std::getline(in, text)) {
    // Binary mode keeps the carriage return of a CR LF line end, which would otherwise stick to
    // the last field.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line.SetLine(text);
    line.ParseHeader();
    const std::string& wanted = field == PlcProgramField::kDriver ? line.GetDriver() : line.GetSimulator();
    // A matching line whose field is marked unused does not end the search; a later line may still
    // supply the name.
    if (wanted != CPlcTypeLine::kUnusedField && line.GetTypeId() == plcId) {
      lookup.name = wanted;
      break;
    }
  }
  return lookup;
}

std::int64_t ReadDriverPackageId(const std::string& path) {
  std::ifstream in(ResolvePath(path), std::ios::binary);
  BYTE head[pds::kHeaderSize];
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // A file that did not open fails the read as well, so it also gives -1.
  if (!in || std::size_t(in.gcount()) != sizeof head) return -1;
  return pds::ReadHeader(head).plcId;
}

bool IsBarePackageName(const std::string& name) {
  // sizeof counts the terminating zero, hence the minus one. A name consisting of the extension
  // alone is refused.
  const std::size_t ext = sizeof pds::kExtension - 1;
  if (name.size() <= ext || name == "." || name == "..") return false;
  for (char c : name)
    if (IsPathSeparator(c) || c == ':') return false;
  return hmi::EqualNoCase(std::string_view(name).substr(name.size() - ext), pds::kExtension);
}

SplitResult SplitDriverPackage(const std::string& folder, int plcId, const std::string& packageName) {
  SplitResult result = Split(folder, plcId, packageName);
  // Covers failures before any writing too, so files from an earlier split are not left to be
  // taken for this driver's.
  if (result != SplitResult::kWritten) RemoveOutputs(folder);
  return result;
}

}  // namespace hmi::launcher
