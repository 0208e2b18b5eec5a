/*
 * Tells the two object file forms apart by their leading bytes, reads the part sizes from the
 * matching head, and reads the plain form's PLC fields only after both parts are known to fit in
 * the file.
 */
#include "formats/objectfilehead.h"

#include <cstdint>
#include <cstring>

#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace hmi::objfile {

std::optional<ObjectFileHead> ReadObjectFileHead(std::string_view file) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(file.data());
  ObjectFileHead head;
  // The size test must come first, so that memcmp never reads past the end of a very short file.
  head.compressed = file.size() >= sizeof kCompressedMagic &&
                    std::memcmp(bytes, kCompressedMagic, sizeof kCompressedMagic) == 0;
  if (head.compressed) {
    if (file.size() < kCompressedHeadSize) return std::nullopt;
    head.partsOffset = kCompressedHeadSize;
    // The sizes are unchecked here. The 64-bit sum below keeps values such as 0xFFFFFFFF from
    // wrapping to a small total.
    head.resourceSize = GetLE32(bytes + kHeadImageOffset);
    head.imageSize = GetLE32(bytes + kHeadStoredLength);
  } else {
    if (file.size() < kPlainHeadSize) return std::nullopt;
    head.partsOffset = kPlainHeadSize;
    head.resourceSize = GetLE32(bytes + kPlainResourceLength);
    head.imageSize = GetLE32(bytes + kPlainRestLength);
  }
  // The one bound every reader relies on: both parts lie inside the file.
  if (std::uint64_t(head.partsOffset) + head.resourceSize + head.imageSize > file.size()) return std::nullopt;

  if (head.compressed) {
    head.hasPlcFields = true;
    head.plcId = GetLE16(bytes + kHeadPlcType);
    head.externalDriver = GetLE32(bytes + kHeadExternalDriver);
  } else if (head.imageSize > sysparam::kExternalDriver) {
    // The system-parameter block starts the panel image.
    const BYTE* block = bytes + head.partsOffset + head.resourceSize;
    head.hasPlcFields = true;
    head.plcId = GetLE16(block + sysparam::kPlcType);
    // This byte is inside the image because imageSize exceeds its offset.
    head.externalDriver = block[sysparam::kExternalDriver];
  }
  return head;
}

}  // namespace hmi::objfile
