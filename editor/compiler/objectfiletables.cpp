#include "editor/compiler/objectfiletables.h"

#include <cstring>
#include <string>

#include "editor/compiler/filecursor.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;

namespace hmi::decompiler {

namespace {


// The text of a fixed field up to its first zero byte.
CString FieldText(const BYTE* p, size_t n) {
    size_t length = 0;
    while (length < n && p[length] != 0) ++length;
    return CString(std::string(reinterpret_cast<const char*>(p), length).c_str());
}

void ReadWindowNames(FileCursor at, ObjectFileTables& tables) {
    if (!at.Marker(of::kWindowNameMarker, sizeof of::kWindowNameMarker)) return;
    const WORD count = at.U16();
    for (WORD i = 0; i < count && at.Ok(); ++i) {
        const WORD number = at.U16();
        const BYTE* name = at.Take(of::kWindowNameBytes);
        if (name && number < ObjectFileTables::kWindows) tables.windowNames[number] = FieldText(name, of::kWindowNameBytes);
    }
}

// The source as the editor keeps it: line breaks and printable bytes only.
CString MacroText(const BYTE* p, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i)
        if (p[i] == 13 || p[i] == 10 || (p[i] >= 31 && p[i] <= 126)) text += char(p[i]);
    return CString(text.c_str());
}

void ReadMacros(FileCursor at, ObjectFileTables& tables) {
    if (!at.Marker(of::kMacroTableMarker, sizeof of::kMacroTableMarker)) return;
    const WORD count = at.U16();
    for (WORD i = 0; i < count && at.Ok(); ++i) {
        const BYTE* name = at.Take(of::kMacroNameBytes);
        const DWORD number = at.U32();
        const BYTE flag = at.U8();
        const DWORD length = at.U32();
        if (!at.Ok() || length == 0 || flag > 1) continue;  // no source to read: the next entry starts here
        const BYTE* source = at.Take(length);
        if (!source) return;
        tables.macros.push_back(MacroSource{WORD(number), flag, FieldText(name, of::kMacroNameBytes),
                                            MacroText(source, length)});
    }
}

}  // namespace

bool ReadObjectFileTables(const std::vector<BYTE>& file, ObjectFileTables& tables) {
    if (file.size() < of::kPlainHeadSize) return false;
    const ULONGLONG length = file.size();
    const ULONGLONG a = GetLE32(&file[of::kPlainResourceLength]);
    const ULONGLONG b = GetLE32(&file[of::kPlainRestLength]);
    tables.imageStart = DWORD(std::min<ULONGLONG>(a + of::kPlainHeadSize, 0xFFFFFFFFull));
    if (length == a + b + of::kPlainHeadSize && length >= of::kPlainHeadSize + of::kTrailerSize) {
        const DWORD names = GetLE32(&file[length - of::kTrailerSize]);
        if (names < length) ReadWindowNames(FileCursor(file, names), tables);
    }
    if (length > a + b + 15) {
        ReadMacros(FileCursor(file, size_t(a + b + of::kPlainHeadSize)), tables);
    } else if (length == a + b + of::kPlainHeadSize && length >= of::kPlainHeadSize + of::kTrailerSize) {
        const DWORD macros = GetLE32(&file[length - 4]);
        if (macros < length) ReadMacros(FileCursor(file, macros), tables);
    }
    return a + of::kPlainHeadSize <= length;
}

std::vector<DWORD> IndexItems(const std::vector<BYTE>& file, DWORD imageStart, size_t limit) {
    std::vector<DWORD> positions;
    // The item stream's head, searched two bytes at a time.
    size_t at = imageStart;
    for (;; at += 2) {
        if (at >= file.size() || file.size() - at < of::kMarkerSize + 2) return positions;
        if (std::memcmp(&file[at], of::kItemMarker, of::kMarkerSize) == 0) break;
    }
    FileCursor items(file, at + of::kMarkerSize);
    const WORD count = items.U16();
    for (WORD i = 0; i < count && positions.size() < limit; ++i) {
        if (items.U16() != of::kTagItem || !items.Ok()) break;
        const DWORD kindAt = DWORD(items.At());
        const BYTE kind = items.U8();
        const BYTE entries = items.U8();
        if (of::IsTextItem(kind)) {
            for (BYTE e = 0; e < entries && items.Ok(); ++e) {
                const BYTE* head = items.Take(of::kTextBytes);
                if (head) items.Take(of::TextEntrySize(GetLE16(head + of::kTextLength)) - of::kTextBytes);
            }
        } else {
            items.Take(size_t(entries) * of::ItemEntrySize(kind));
        }
        if (!items.Ok()) break;
        // Kinds that name nothing a record can point to get no index.
        if (kind == 0 || kind == of::kItemPoints || of::IsTextItem(kind) || kind == of::kItemTrendChannel ||
            kind == of::kItemXyChannel)
            positions.push_back(kindAt);
    }
    return positions;
}

}  // namespace hmi::decompiler
