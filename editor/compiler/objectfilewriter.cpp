/*
 * Lays a finished compile out as one plain object file: a head of two lengths, the resource part,
 * the panel image and, when the build profile has them, the two tables and their offsets. The
 * tables are built in memory before anything is written, because the head already states the
 * length of all that follows the resource part. Counts and total size are checked at the same
 * stage, so a refused compile leaves the output untouched. The sizes go back to the caller only
 * after the last write.
 */
#include "editor/compiler/objectfilewriter.h"

#include <algorithm>
#include <string>

#include "editor/compiler/bufferedoutputfile.h"
#include "editor/model/buildprofile.h"
#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"

namespace of = hmi::objfile;

namespace hmi::compiler {
namespace {


// The first `chars` bytes of a text in a field of `width` bytes, zero-filled.
void PutField(std::string& out, const CString& text, size_t chars, size_t width) {
    const std::string& s = text.str();
    // Cutting to the smallest of the three keeps the padding count from going below zero. A 5-byte
    // name in an 8-byte field gives 5 bytes and 3 zeros; a text that fills the field has no
    // closing zero.
    const size_t n = std::min({s.size(), chars, width});
    out.append(s, 0, n);
    out.append(width - n, '\0');
}

std::string WindowNameTable(const std::vector<WindowName>& windows) {
    std::string out(of::kWindowNameMarker, of::kMarkerSize);
    // The cast is exact only because WriteObjectFile refuses more than 0xFFFF names before it
    // calls this.
    AppendLE16(out, WORD(windows.size()));
    for (const WindowName& w : windows) {
        AppendLE16(out, w.number);
        PutField(out, w.name, of::kWindowNameChars, of::kWindowNameBytes);
    }
    return out;
}

// The table of the macros marked for download; empty when there are none.
std::string MacroTable(const std::vector<MacroSource>& macros, size_t marked) {
    if (marked == 0) return {};
    std::string out(of::kMacroTableMarker, sizeof of::kMacroTableMarker);
    // Must equal the number of entries the loop below writes; the caller counts with the same
    // `downloaded` test.
    AppendLE16(out, WORD(marked));
    for (const MacroSource& m : macros) {
        if (!m.downloaded) continue;
        PutField(out, m.name, of::kMacroNameBytes, of::kMacroNameBytes);
        AppendLE32(out, m.id);
        out += char(1);
        // Stays true for the text that follows, since a replaced byte becomes exactly one blank.
        AppendLE32(out, DWORD(m.source.GetLength()));
        // The panel shows sources as plain text: other bytes become blanks.
        for (char c : m.source.str()) {
            const BYTE b = BYTE(c);
            out += (b == 13 || b == 10 || (b >= 0x20 && b <= 0x7F)) ? c : ' ';
        }
    }
    // The outer modulo turns a full step of padding into none: were the alignment 4, 10 bytes
    // would get 2 zeros and 12 bytes would get 0.
    out.append((of::kMacroTableAlignment - out.size() % of::kMacroTableAlignment) % of::kMacroTableAlignment, '\0');
    return out;
}


}  // namespace

bool WriteObjectFile(CFile& out, CFile& resource, CFile& image, const std::vector<WindowName>& windows,
                     const std::vector<MacroSource>& macros, ObjectFileSizes& sizes, CString& error) {
    const size_t marked = size_t(std::count_if(macros.begin(), macros.end(), [](const MacroSource& m) {
        return m.downloaded != 0;
    }));
    if (windows.size() > 0xFFFF || marked > 0xFFFF) {
        error = "Too many window names or macros for the object file";
        return false;
    }
    // The older build's object file ends with the panel image.
    const bool tables = Build().compiler.nameAndMacroTables;
    const std::string names = tables ? WindowNameTable(windows) : std::string();
    const std::string macroTable = tables ? MacroTable(macros, marked) : std::string();
    const ULONGLONG resourceLength = resource.GetLength();
    const ULONGLONG imageLength = image.GetLength();
    // Summed in 64 bits, so that an oversized file is caught by the test below instead of wrapping
    // into a small 32-bit length.
    const ULONGLONG rest = imageLength + names.size() + macroTable.size() + (tables ? of::kTrailerSize : 0);
    const ULONGLONG total = of::kPlainHeadSize + resourceLength + rest;
    if (total > 0xFFFFFFFFull) {
        error = "The object file would be larger than 4 GB";
        return false;
    }

    std::string head;
    AppendLE32(head, DWORD(resourceLength));
    AppendLE32(head, DWORD(rest));
    out.Write(head.data(), UINT(head.size()));
    CopyWholeFile(resource, out);
    CopyWholeFile(image, out);
    if (tables) {
        // Both table offsets count from the start of the file, so the head is included.
        const DWORD namesAt = DWORD(of::kPlainHeadSize + resourceLength + imageLength);
        out.Write(names.data(), UINT(names.size()));
        // Offset 0 says there is no macro table; it cannot be a real position, as the head stands
        // there.
        const DWORD macrosAt = macroTable.empty() ? 0 : DWORD(namesAt + names.size());
        if (!macroTable.empty()) out.Write(macroTable.data(), UINT(macroTable.size()));
        std::string trailer;
        AppendLE32(trailer, namesAt);
        AppendLE32(trailer, macrosAt);
        out.Write(trailer.data(), UINT(trailer.size()));
    }

    sizes.resourceLength = DWORD(resourceLength);
    sizes.librarySize = DWORD(resourceLength + of::kPlainHeadSize);
    sizes.macroTableSize = DWORD(macroTable.size() + (macroTable.empty() ? 0 : 4));
    // Needs macroTableSize from the line above. With an image of 1000 bytes, names of 100, macros
    // of 50 and a trailer of 8, `rest` is 1158, macroTableSize 54 and objectSize 1004.
    sizes.objectSize = DWORD(rest - sizes.macroTableSize - names.size());
    sizes.totalSize = DWORD(total);
    return true;
}

}  // namespace hmi::compiler
