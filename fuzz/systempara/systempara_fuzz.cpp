// The SystemPara.reg reader over arbitrary bytes: every patch it lets through
// lands inside the 512-byte block, and every other one is reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "editor/compiler/systemparapatches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<SystemParaPatch> patches =
        CSystemParaPatches::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    BYTE block[512] = {};
    std::vector<CString> refused;
    CSystemParaPatches::Apply(patches, block, sizeof block, refused);
    size_t applied = 0;
    for (const SystemParaPatch& p : patches) {
        if (p.width != 1 && p.width != 2 && p.width != 4) std::abort();
        applied += p.offset >= 0 && DWORD(p.offset) + p.width <= sizeof block;
    }
    if (applied + refused.size() != patches.size()) std::abort();
    return 0;
}
