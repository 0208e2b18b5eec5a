// The head of an object file in either form, read once for every program that
// looks into a compiled project without loading it: where its resource (font)
// part and its panel image lie, and the PLC type id and outside-driver flag
// that the launcher chooses programs by.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/base/types.h"

namespace hmi::objfile {

// Larger files than any panel memory holds are not object files.
inline constexpr size_t kMaxObjectFileBytes = 64u << 20;

struct ObjectFileHead {
  bool compressed = false;   // "CQOB" head, else the plain form
  DWORD partsOffset = 0;     // where the resource part starts: after the head
  DWORD resourceSize = 0;    // the resource (font) part
  DWORD imageSize = 0;       // the panel image as stored (compressed: raw bytes and LZO1X data)
  // The PLC fields: in the compressed head, else in the image's system-parameter
  // block; a plain image too short for them has none.
  bool hasPlcFields = false;
  WORD plcId = 0;            // the project's PLC type id
  DWORD externalDriver = 0;  // u32 of the compressed head, the parameter byte of a plain file
};

// Reads the head of the object file in `file`. Nothing when the bytes are too
// short for the head or when the parts the head names run past the end.
std::optional<ObjectFileHead> ReadObjectFileHead(std::string_view file);

}  // namespace hmi::objfile
