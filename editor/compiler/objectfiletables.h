// What the decompiler reads from a plain object file before any window: the
// window-name table and the macro table at its end, and the positions of the
// items of the item stream. The file is outside input: every count, length
// and offset is checked against it, and a damaged table ends the reading of
// that table with what was sound so far.
#pragma once

#include <array>
#include <vector>

#include "editor/compiler/macromanager.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace hmi::decompiler {

struct ObjectFileTables {
    static constexpr int kWindows = 2000;

    DWORD imageStart = 0;                         // A + 8: the panel image
    std::array<CString, kWindows> windowNames;   // by window number; empty: not named
    std::vector<MacroSource> macros;              // in table order
};

// False when the file is too short for its head or its resource part runs
// past its end; the tables found are read either way as far as they are sound.
bool ReadObjectFileTables(const std::vector<BYTE>& file, ObjectFileTables& tables);

// The offsets of the kind bytes of the items after "HANDLE" (the first one
// found from the panel image on), by item index; at most `limit` items.
// Items are walked by their lengths, so item data never passes for a head;
// the walk ends at the first item that is not whole.
std::vector<DWORD> IndexItems(const std::vector<BYTE>& file, DWORD imageStart, size_t limit);

// Where the resource part's library and character-table sections begin (the
// offset of their tag), found by walking the counted sections by their
// lengths, so glyph or image bytes never pass for a section head. `whole` is
// false when the walk met a section it could not step over; the offsets found
// before it stand, the others are `kNotFound`.
struct ResourceSections {
    static constexpr size_t kNotFound = size_t(-1);
    size_t bitmaps = kNotFound;
    size_t shapes = kNotFound;
    size_t characters = kNotFound;
    bool whole = false;
};
ResourceSections WalkResourceSections(const std::vector<BYTE>& file);

}  // namespace hmi::decompiler
