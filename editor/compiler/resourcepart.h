// The resource part of the object file: the compile stamp, the section
// count, the three ASCII fonts, the double-byte glyphs, the library bitmaps
// and shapes, the panel driver code and the character table. The sections
// whose content the compile collected in temporary files are copied from
// them; fonts and driver code are read and checked here, and a part that
// cannot be read whole stops the compile before anything is written.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/ctime.h"
#include "platform/base/types.h"

class CFile;
class CGlyphMaker;

namespace hmi::compiler {

// A temporary file with its section's entry count.
struct CollectedSection {
    CFile* file = nullptr;
    WORD count = 0;
};

struct ResourcePartInput {
    SYSTEMTIME stamp{};                           // local time of the compile
    std::array<CFile*, 3> asciiFonts{};           // ASCFONT.8, .16, .24 open for reading; null when not open
    CollectedSection glyphs16, glyphs24, bitmaps, shapes;
    std::optional<std::vector<BYTE>> plcDriver;   // unscrambled code, when included
    std::optional<std::vector<BYTE>> auxDriver;
    const CGlyphMaker* characters = nullptr;      // the character table's entries
};

// The 256 glyphs of an ASCII font section from its file; a file with the
// short 15-row form of the 8 x 16 font gets a blank 16th row per glyph. False
// (and `error` set) when the file is not open or not a font of that size.
bool ReadAsciiFont(CFile* file, int section, std::vector<BYTE>& glyphs, CString& error);

// The code part of a driver package, unscrambled. False (and `error` set)
// when the package cannot be opened or read, or its sizes run past its end.
bool ReadDriverCode(const CString& path, std::vector<BYTE>& code, CString& error);

// Writes the whole resource part to `out`; false (and nothing written) when a
// font cannot be read or a section would not fit its fields.
bool WriteResourcePart(CFile& out, const ResourcePartInput& input, CString& error);

}  // namespace hmi::compiler
