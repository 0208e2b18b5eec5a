// Writes project files of any format version field by field, independently
// of the document's own writer, so the tests can hand the reader exactly the
// layout an older editor wrote.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CPartObject;

namespace doctest {

struct ProjectFile {
    DWORD version = 10;
    BYTE leadingByte = 0;
    // The 45 parameter words in file order; the defaults of a new project.
    std::array<WORD, 45> words{10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 211, 2, 0, 211, 211, 211, 211, 0, 211,
                               0, 211, 0, 211, 8, 1, 0, 0, 0, 0, 1, 1, 1, 4, 0, 0, 1, 0, 0, 0, 0, 0};
    WORD windowNumbering = 10;
    WORD plcTypeId = 0;  // the word at offset 119
    WORD externalDriver = 0;
    std::array<CString, 4> network{"0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"};
    WORD linkInterface = 0;
    WORD portrait = 0;
    WORD auxId = 0xFFFF;
    // Whether the reserved words begin with 13, 13, 13 (then one more word follows).
    bool reservedMarks = true;
    // (spare, name) per slot; as many slots as the version holds.
    std::vector<std::pair<CString, CString>> bitmapLibs, shapeLibs;
    std::map<int, CString> windowNames;
    std::map<int, std::array<WORD, 5>> windowParams;
    // Objects per window, written then deleted by the builder.
    std::map<int, std::vector<CObject*>> objects;
    CString fonts;
    std::vector<CObject*> macros;

    // The sections this version holds; versions above 1000 are laid out as 19.
    DWORD Layout() const { return version > 1000 ? 19 : version; }
    bool HasNetwork() const { return Layout() == 10 || Layout() > 32; }
    bool FullSize() const { return Layout() == 10 || Layout() >= 25; }
    bool HasWindowWords() const { return Layout() == 10 || Layout() > 28; }
    bool HasFonts() const { return Layout() == 10 || Layout() > 30; }
    bool HasMacros() const { return Layout() == 10 || Layout() > 31; }
    bool HasLists() const { return Layout() == 10 || Layout() > 34; }
    int Slots() const { return FullSize() ? 20 : 10; }
    int Windows() const { return FullSize() ? 2000 : 256; }
};

// The file's bytes. Objects are written with the project version set to
// the file's layout.
std::string Build(ProjectFile& file);

// New parts of every type whose record changes between versions 19 and 23
// (bit lamp, numeric input, bar graph, moving shape, trend display, XY plot,
// event log), each field holding a value of its own; the caller owns them.
std::vector<CPartObject*> VersionGatedParts();

}  // namespace doctest
