/*
 * Reduces the shared object file reader's result to the PLC fields and one status, which starts as
 * kCannotOpen and advances as each stage succeeds.
 */
#include "launcher/objectfilehead.h"

#include "formats/objectfilehead.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi::launcher {

ObjectFileHead ReadObjectFileHead(const std::string& path) {
  ObjectFileHead head;
  const FileBytes file = ReadWholeFile(ResolvePath(path), objfile::kMaxObjectFileBytes);
  if (file.status != FileBytes::kRead) return head;
  // From here the file has been read, so the early return below reports damage.
  head.status = ObjectFileHead::kDamaged;
  const std::optional<objfile::ObjectFileHead> read = objfile::ReadObjectFileHead(file.bytes);
  if (!read || !read->hasPlcFields) return head;
  head.externalDriver = read->externalDriver;
  head.plcId = read->plcId;
  head.status = ObjectFileHead::kRead;
  return head;
}

}  // namespace hmi::launcher
