/*
 * Finds its way through an object file held in memory and collects window names, macro sources,
 * item positions and the heads of resource sections. ReadObjectFileTables works from two lengths
 * in the file's head and fills the tables, including the imageStart that IndexItems takes as its
 * starting point. IndexItems and WalkResourceSections step over variable-sized records, so each
 * size must be computed exactly or all later reads are misplaced. Damaged input ends a walk early,
 * and what was gathered until then is kept.
 */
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
    // A field may fill all n bytes without a zero, so the copy supplies the terminator.
    return CString(std::string(reinterpret_cast<const char*>(p), length).c_str());
}

void ReadWindowNames(FileCursor at, ObjectFileTables& tables) {
    if (!at.Marker(of::kWindowNameMarker, sizeof of::kWindowNameMarker)) return;
    const WORD count = at.U16();
    // The Ok test ends the loop when count promises more entries than the file holds.
    for (WORD i = 0; i < count && at.Ok(); ++i) {
        const WORD number = at.U16();
        const BYTE* name = at.Take(of::kWindowNameBytes);
        // A number outside the table is dropped, but its name bytes are already consumed, so the
        // next entry still lines up. A repeated number overwrites the earlier name.
        if (name && number < ObjectFileTables::kWindows) tables.windowNames[number] = FieldText(name, of::kWindowNameBytes);
    }
}

// The source as the editor keeps it: line breaks and printable bytes only.
CString MacroText(const BYTE* p, size_t n) {
    // Zero bytes are filtered out too, so the conversion through c_str() cannot cut the text
    // short. The result may be shorter than n; a tab, for one, is dropped.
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
        // After a failed read, this continue leads to the loop's own Ok test, which ends the loop.
        if (!at.Ok() || length == 0 || flag > 1) continue;  // no source to read: the next entry starts here
        const BYTE* source = at.Take(length);
        if (!source) return;
        // Only the low 16 bits of the stored number are kept: 0x10002 becomes 2.
        tables.macros.push_back(MacroSource{WORD(number), flag, FieldText(name, of::kMacroNameBytes),
                                            MacroText(source, length)});
    }
}

}  // namespace

bool ReadObjectFileTables(const std::vector<BYTE>& file, ObjectFileTables& tables) {
    if (file.size() < of::kPlainHeadSize) return false;
    // The sums are done in 64 bits, since two large 32-bit lengths could wrap and seem to match
    // the file size.
    const ULONGLONG length = file.size();
    const ULONGLONG a = GetLE32(&file[of::kPlainResourceLength]);
    const ULONGLONG b = GetLE32(&file[of::kPlainRestLength]);
    tables.imageStart = DWORD(std::min<ULONGLONG>(a + of::kPlainHeadSize, 0xFFFFFFFFull));
    if (length == a + b + of::kPlainHeadSize && length >= of::kPlainHeadSize + of::kTrailerSize) {
        // The trailer begins with the offset of the window names; the size test above keeps this
        // subtraction from going below zero.
        const DWORD names = GetLE32(&file[length - of::kTrailerSize]);
        if (names < length) ReadWindowNames(FileCursor(file, names), tables);
    }
    if (length > a + b + 15) {
        ReadMacros(FileCursor(file, size_t(a + b + of::kPlainHeadSize)), tables);
    } else if (length == a + b + of::kPlainHeadSize && length >= of::kPlainHeadSize + of::kTrailerSize) {
        const DWORD macros = GetLE32(&file[length - 4]);
        if (macros < length) ReadMacros(FileCursor(file, macros), tables);
    }
    // The result tells only whether the image start lies within the file. Missing names or macros
    // do not make it false.
    return a + of::kPlainHeadSize <= length;
}

// Returns the file offset of each indexed item's kind byte, in stream order, at most limit of
// them. An empty result can mean that no stream head was found.
std::vector<DWORD> IndexItems(const std::vector<BYTE>& file, DWORD imageStart, size_t limit) {
    std::vector<DWORD> positions;
    // The item stream's head, searched two bytes at a time.
    size_t at = imageStart;
    for (;; at += 2) {
        // The first test keeps the subtraction from wrapping; the second leaves room for the
        // marker and the two-byte count after it.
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
                // Text entries vary in size, so each one's head is read for its length and then
                // the remainder is taken.
                if (head) items.Take(of::TextEntrySize(GetLE16(head + of::kTextLength)) - of::kTextBytes);
            }
        } else {
            items.Take(size_t(entries) * of::ItemEntrySize(kind));
        }
        // An item cut off by the end of the file is not indexed, because its position is added
        // only after its whole body was passed.
        if (!items.Ok()) break;
        // Kinds that name nothing a record can point to get no index.
        if (kind == 0 || kind == of::kItemPoints || of::IsTextItem(kind) || kind == of::kItemTrendChannel ||
            kind == of::kItemXyChannel)
            positions.push_back(kindAt);
    }
    return positions;
}

namespace {

bool SkipBitmapRecord(FileCursor& at) {
    const WORD tag = at.U16();
    const WORD states = at.U16();
    const bool packed = tag == of::kTagBitmapPacked;
    // Another tag holds no image: only its tag and count are taken.
    if (!packed && tag != of::kTagBitmapPlain) return at.Ok();
    for (WORD s = 0; s < states && at.Ok(); ++s) {
        const DWORD width = at.U16();
        const DWORD height = at.U16();
        const DWORD bits = at.U16();
        // False here passes up through SkipSection and ends the whole resource walk.
        if (!of::IsBitmapDepth(bits)) return false;
        at.Take(of::BitmapPaletteSize(bits));
        // A packed image carries its own byte length in front; a plain one is sized as row bytes
        // times height.
        at.Take(packed ? at.U32() : size_t(of::BitmapRowBytes(width, bits)) * height);
    }
    return at.Ok();
}

bool SkipShapeRecord(FileCursor& at) {
    at.U16();
    const WORD states = at.U16();
    for (WORD s = 0; s < states && at.Ok(); ++s) {
        at.Take(4);
        // The inner read runs first and moves the cursor past the element count, so the outer Take
        // starts at the elements.
        at.Take(size_t(at.U16()) * of::kDrawingElementSize);
    }
    return at.Ok();
}

bool SkipSection(FileCursor& at, WORD tag, WORD count) {
    // The five font tags lie 0x100 apart, and the step selects the glyph size: kTagFont8 + 0x200
    // uses kGlyphBytes[2].
    for (int f = 0; f < 5; ++f)
        if (tag == of::kTagFont8 + (f << 8)) return at.Take(size_t(count) * of::kGlyphBytes[f]) != nullptr;
    if (tag == of::kTagDriverCode) {
        // Both lengths come before both blocks, so they must be read before either block is
        // skipped. The section's count plays no part here.
        const DWORD plc = at.U32();
        const DWORD aux = at.U32();
        at.Take(4);
        at.Take(plc);
        at.Take(aux);
        return at.Ok();
    }
    if (tag == of::kTagBitmapLibrary) {
        for (WORD i = 0; i < count; ++i)
            if (!SkipBitmapRecord(at)) return false;
        return true;
    }
    if (tag == of::kTagShapeLibrary) {
        for (WORD i = 0; i < count; ++i)
            if (!SkipShapeRecord(at)) return false;
        return true;
    }
    // The size of a section with any other tag is not known here, so nothing after it could be
    // located.
    return false;
}

}  // namespace

ResourceSections WalkResourceSections(const std::vector<BYTE>& file) {
    ResourceSections found;
    FileCursor at(file, of::kPlainHeadSize + of::kResourceSectionCount);
    const WORD sections = at.U16();
    for (WORD i = 0; i < sections; ++i) {
        at.U32();
        // The recorded offset is that of the tag, past the four bytes that precede each section.
        const size_t head = at.At();
        const WORD tag = at.U16();
        const WORD count = at.U16();
        if (!at.Ok()) return found;
        // The first library of a kind wins. Its head is noted before the section is skipped, so it
        // is reported even if the walk then fails inside it.
        if (tag == of::kTagBitmapLibrary && found.bitmaps == ResourceSections::kNotFound) found.bitmaps = head;
        if (tag == of::kTagShapeLibrary && found.shapes == ResourceSections::kNotFound) found.shapes = head;
        if (!SkipSection(at, tag, count)) return found;
    }
    // The character table follows the counted sections, uncounted.
    at.U32();
    const size_t head = at.At();
    if (at.U16() == of::kTagCharacterTable && at.Ok()) found.characters = head;
    // Reached only when the loop got past the counted sections; an absent character table does not
    // clear it.
    found.whole = true;
    return found;
}

}  // namespace hmi::decompiler
