// The decompiler's first reading of an object file over arbitrary bytes: the
// window-name and macro tables, and the item index, whose every position
// must name the kind byte of a "HA" item inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/compiler/objectfiletables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<BYTE> file(data, data + size);
    hmi::decompiler::ObjectFileTables tables;
    hmi::decompiler::ReadObjectFileTables(file, tables);
    for (const MacroSource& macro : tables.macros)
        if (macro.downloaded > 1) std::abort();
    const std::vector<DWORD> items = hmi::decompiler::IndexItems(file, tables.imageStart, 10000);
    if (items.size() > 10000) std::abort();
    for (DWORD at : items)
        if (at < 2 || at + 2 > size || data[at - 2] != 'H' || data[at - 1] != 'A') std::abort();
    return 0;
}
