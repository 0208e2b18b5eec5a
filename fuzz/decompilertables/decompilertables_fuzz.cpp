// The decompiler's first reading of an object file over arbitrary bytes: the
// window-name and macro tables, the item index, whose every position must
// name the kind byte of a "HA" item inside the file, the character table and
// the items read back into parts (texts, labels, vertices, channels), and the
// records of the first window read back into objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/compiler/itemreader.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/compiler/recordreader.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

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
    const hmi::decompiler::CharacterTable characters = hmi::decompiler::ReadCharacterTable(file, 0);
    if (characters.entries.size() >= hmi::decompiler::CharacterTable::kMaxEntries) std::abort();
    CObList labels;
    for (bool single : {false, true}) {
        hmi::decompiler::CItemReader reader(file, items, characters, labels, single, true);
        for (size_t i = 0; i < items.size() && i < 64; ++i) {
            CPartObject part;
            part.m_type = i % 2 ? hmi::kTrendDisplay : hmi::kText;
            reader.ReadItem(part, WORD(i));
            if (part.m_points.GetCount() > 255) std::abort();
        }
    }
    // The first window's records, from the window stream's first header on.
    hmi::decompiler::CItemReader items2(file, items, characters, labels, false, true);
    const hmi::decompiler::AddressTextContext context;
    const hmi::decompiler::LibraryMaps maps;
    for (int version : {10, 20}) {
        hmi::decompiler::CRecordReader reader(context, items2, maps, version);
        hmi::decompiler::FileCursor at(file, size_t(tables.imageStart) + 512 + 12 + 20);
        for (int r = 0; r < 200 && at.Ok() && at.At() + 2 <= size; ++r) {
            std::unique_ptr<CBaseObject> object;
            const auto result = reader.Read(at.U16(), at, object);
            if (result == hmi::decompiler::CRecordReader::kUnknownTag) break;
            if (result == hmi::decompiler::CRecordReader::kObject && !object) std::abort();
        }
    }
    while (!labels.IsEmpty()) delete labels.RemoveHead();
    return 0;
}
