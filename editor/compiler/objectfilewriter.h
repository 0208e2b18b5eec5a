// The plain object file put together from the compile's intermediate parts:
// u32 resource part length A, u32 length B of the rest, the resource part,
// the panel image, the window-name table, the macro table (with the sources
// of the macros marked for download) and the two table offsets at the end.
#pragma once

#include <vector>

#include "editor/compiler/macromanager.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CFile;

namespace hmi::compiler {

struct WindowName {
    WORD number;
    CString name;
};

// The figures the Compiling dialog shows.
struct ObjectFileSizes {
    DWORD resourceLength = 0;
    DWORD librarySize = 0;      // A + 8
    DWORD objectSize = 0;       // the panel image without the macro table
    DWORD macroTableSize = 0;
    DWORD totalSize = 0;
};

// `resource` and `image` are read from their start. False (and `error` set)
// when the parts or the tables would not fit their length and count fields.
bool WriteObjectFile(CFile& out, CFile& resource, CFile& image, const std::vector<WindowName>& windows,
                     const std::vector<MacroSource>& macros, ObjectFileSizes& sizes, CString& error);

}  // namespace hmi::compiler
