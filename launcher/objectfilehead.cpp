#include "launcher/objectfilehead.h"

#include <cstring>
#include <fstream>

#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"

namespace hmi::launcher {

namespace {

// Reads n bytes at offset; false when the file ends before them.
bool ReadAt(std::ifstream& in, std::uint64_t offset, BYTE* out, std::size_t n) {
  in.clear();
  in.seekg(std::streamoff(offset));
  if (!in) return false;
  in.read(reinterpret_cast<char*>(out), std::streamsize(n));
  return std::size_t(in.gcount()) == n;
}

}  // namespace

ObjectFileHead ReadObjectFileHead(const std::string& path) {
  ObjectFileHead head;
  std::ifstream in(ResolvePath(path), std::ios::binary);
  if (!in) return head;
  head.status = ObjectFileHead::kDamaged;
  BYTE first[4];
  if (!ReadAt(in, 0, first, sizeof first)) return head;
  BYTE field[4];
  if (std::memcmp(first, objfile::kCompressedMagic, sizeof first) == 0) {
    if (!ReadAt(in, objfile::kHeadPlcType, field, 4)) return head;
    const int id = GetLE32(field) & 0xFFFF;
    if (!ReadAt(in, objfile::kHeadExternalDriver, field, 4)) return head;
    head.externalDriver = GetLE32(field);
    head.plcId = id;
  } else {
    // The system-parameter block starts the panel image, after the plain
    // head and the resource part.
    const std::uint64_t block = std::uint64_t(objfile::kPlainHeadSize) + GetLE32(first);
    if (!ReadAt(in, block + sysparam::kPlcType, field, 4)) return head;
    const int id = GetLE32(field) & 0xFFFF;
    if (!ReadAt(in, block + sysparam::kExternalDriver, field, 1)) return head;
    head.externalDriver = field[0];
    head.plcId = id;
  }
  head.status = ObjectFileHead::kRead;
  return head;
}

}  // namespace hmi::launcher
