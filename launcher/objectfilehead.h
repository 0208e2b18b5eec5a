// What the launcher reads of an object file's head: the project's PLC type
// id and whether the project uses an outside PLC driver, in both forms of
// the file (compressed with its "CQOB" head, or plain).
#pragma once

#include <string>

#include "platform/base/types.h"

namespace hmi::launcher {

struct ObjectFileHead {
  enum Status { kRead, kCannotOpen, kDamaged };
  Status status = kCannotOpen;
  DWORD externalDriver = 0;  // u32 of the compressed head, the parameter byte of a plain file
  int plcId = -1;            // low 16 bits of the parameter; -1 unless read
};

// Reads the head of the file at path (a stored path: '\' or '/', any case)
// through the object file's one head reader. A file whose parts run past its
// end, or whose panel image is too short for the PLC fields, is damaged.
ObjectFileHead ReadObjectFileHead(const std::string& path);

}  // namespace hmi::launcher
