// SystemPara.reg: an optional text file in the program directory that patches
// bytes of the compiled system-parameter block. Records are quoted tokens -
// offset, width letter (B byte, W word, else double word), value - closed by
// ';'; a token "End" ends the file, and anything outside quotes is comment.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

struct SystemParaPatch {
    LONG offset = 0;
    BYTE width = 1;  // 1, 2 or 4 bytes
    DWORD value = 0;
};

class CSystemParaPatches {
public:
    static constexpr char kFileName[] = "SystemPara.reg";
    // A token that grows to this length is dropped.
    static constexpr size_t kTokenLimit = 100;

    // The patches in file order. The file's last byte is never read, so a
    // record whose ';' is the very last byte does not count.
    static std::vector<SystemParaPatch> Parse(std::string_view text);

    // Writes each patch into the block, little-endian. A patch that would
    // write outside the block is refused and described in `refused`.
    static void Apply(const std::vector<SystemParaPatch>& patches, BYTE* block, DWORD blockSize,
                      std::vector<CString>& refused);
};
