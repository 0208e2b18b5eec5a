// The compressed form of an object file: a 120-byte "CQOB" head copying the
// fields a panel needs before it expands anything, the resource part as it
// is, the first 256 bytes of the panel image as they are, then everything
// after them (the rest of the image, the window-name and macro tables and the
// two table offsets) packed with LZO1X-1.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace hmi::compiler {

struct CompressedSizes {
    DWORD objectSize = 0;    // 256 + packed length
    DWORD librarySize = 0;   // the resource part's length
    DWORD totalSize = 0;     // the compressed file's length
};

// `plain` is a whole plain object file. False (and `error` set) when its
// head does not describe it (lengths that overrun it, a panel image shorter
// than the system parameters) or the packer fails.
bool CompressObjectFile(const std::vector<BYTE>& plain, std::vector<BYTE>& out, CompressedSizes& sizes,
                        CString& error);

}  // namespace hmi::compiler
