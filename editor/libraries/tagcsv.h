// The tag list as CSV: one line per tag with its name, the name of its device
// in the project's PLC type and its address text. The mode is not written; a
// read derives it from the device.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/clist.h"
#include "platform/base/types.h"

class CPLCTypeLIB;

namespace hmi {

// The CSV text of a list of CTagObjects; `plcType` is the project's slot in
// the PLC type library.
std::string FormatTagCsv(const CObList& tags, const CPLCTypeLIB& lib, WORD plcType);

// Appends a new CTagObject per record of `text` to `tags`, in file order. A
// device name the PLC type lacks gives the tag device "LB" and the address
// "? (undefined)". A line feed inside quotes ends the record once the name
// is read. Answers the line on which quotes opened that the text never
// closes (everything after it went into one field), 0 when there are none.
size_t ParseTagCsv(std::string_view text, const CPLCTypeLIB& lib, WORD plcType, CObList& tags);

}  // namespace hmi
