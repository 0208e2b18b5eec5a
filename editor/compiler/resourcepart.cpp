/*
 * Builds the resource part in two stages: the fonts are loaded into memory and the driver size is
 * checked first, then the head and the sections go out in one forward pass. Nothing written is
 * patched later, so the fonts, the collected sections and the driver section are counted ahead, by
 * the same tests that later decide whether each is written. ReadDriverCode is separate from that
 * pass and yields code in the unscrambled form that the input expects.
 */
#include "editor/compiler/resourcepart.h"

#include "editor/compiler/bufferedoutputfile.h"
#include "editor/compiler/glyphmaker.h"
#include "formats/asciifont.h"
#include "formats/driverpackage.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"

namespace of = hmi::objfile;
namespace af = hmi::asciifont;

namespace hmi::compiler {
namespace {

// Driver code is read whole; no panel holds more than this.
constexpr DWORD kMaxDriverCode = 64u << 20;
// Indexed by font section 0 to 2, in the same order as kFontTags, of::kGlyphBytes and the input's
// asciiFonts; a change of order has to be made in all of them.
constexpr const char* kFontFiles[3] = {af::kFile8x8, af::kFile8x16, af::kFile16x24};
constexpr WORD kFontTags[3] = {of::kTagFont8, of::kTagFont16, of::kTagFont24};

void SectionHead(CFile& out, DWORD size, WORD tag, WORD count) {
    BYTE head[of::kSectionHeadSize];
    PutLE32(head + of::kSectionSize, size);
    PutLE16(head + of::kSectionTag, tag);
    PutLE16(head + of::kSectionCount, count);
    out.Write(head, sizeof head);
}


}  // namespace

bool ReadAsciiFont(CFile* file, int section, std::vector<BYTE>& glyphs, CString& error) {
    const DWORD glyphBytes = of::kGlyphBytes[section];
    const CString name = kFontFiles[section];
    if (!file) {
        error = "Font file " + name + " is not open";
        return false;
    }
    const ULONGLONG length = file->GetLength();
    const std::optional<int> type = af::TypeForFileLength(length);
    const std::optional<af::FontGeometry> geometry = type ? af::GeometryOf(*type) : std::nullopt;
    // The file's length alone selects the geometry. The full glyph size is compared, not the bytes
    // stored per glyph, so the short 15-row form still passes as an 8 x 16 font.
    if (!geometry || DWORD(geometry->GlyphBytes()) != glyphBytes) {
        error = "Font file " + name + " is not a font of this size";
        return false;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file->SeekToBegin();
    if (file->Read(bytes.data(), UINT(bytes.size())) != bytes.size()) {
        error = "Font file " + name + " cannot be read";
        return false;
    }
    // Zero-filling supplies the rows that the file lacks. With 15 stored bytes per 16-byte glyph,
    // glyph 2 is copied from offset 30 to offset 32, and byte 47 stays 0 as its blank last row.
    glyphs.assign(size_t(af::kGlyphCount) * glyphBytes, 0);
    const DWORD loadBytes = DWORD(geometry->loadBytes);
    for (int g = 0; g < af::kGlyphCount; ++g)
        std::copy_n(bytes.begin() + ptrdiff_t(g * loadBytes), loadBytes, glyphs.begin() + ptrdiff_t(g * glyphBytes));
    return true;
}

bool ReadDriverCode(const CString& path, std::vector<BYTE>& code, CString& error) {
    CFile file;
    BYTE head[pds::kHeaderSize];
    if (!file.Open(path, CFile::modeRead) || file.Read(head, sizeof head) != sizeof head) {
        error = "Driver package " + path + " cannot be read";
        return false;
    }
    const pds::Header header = pds::ReadHeader(head);
    // Both limits are tested before the buffer is sized from the header, so a bad size field can't
    // cause a huge allocation.
    if (!header.FitsIn(file.GetLength()) || header.codeSize > kMaxDriverCode) {
        error = "Driver package " + path + " is damaged (its parts run past its end)";
        return false;
    }
    code.resize(header.codeSize);
    file.Seek(LONGLONG(header.CodeOffset()), CFile::begin);
    if (file.Read(code.data(), UINT(code.size())) != code.size()) {
        error = "Driver package " + path + " cannot be read";
        return false;
    }
    if (header.IsScrambled()) pds::SwapDriverCode(code.data(), code.size());
    return true;
}

bool WriteResourcePart(CFile& out, const ResourcePartInput& input, CString& error) {
    // All three fonts are read before the first write, so a failure here leaves `out` untouched.
    std::array<std::vector<BYTE>, 3> fonts;
    for (int f = 0; f < 3; ++f)
        if (!ReadAsciiFont(input.asciiFonts[size_t(f)], f, fonts[size_t(f)], error)) return false;
    const DWORD plcLength = input.plcDriver ? DWORD(input.plcDriver->size()) : 0;
    const DWORD auxLength = input.auxDriver ? DWORD(input.auxDriver->size()) : 0;
    // Added in 64 bits so that the test against the 32-bit size field sees the true sum. Once it
    // has passed, the 32-bit addition below can't wrap to 0.
    const ULONGLONG driverSection = ULONGLONG(of::kDriverSectionOverhead) + plcLength + auxLength;
    if (driverSection > 0xFFFFFFFFull) {
        error = "Driver code too large";
        return false;
    }
    const bool drivers = plcLength + auxLength != 0;

    // The order must match kCollectedTags, since one index picks both the section and its tag.
    const CollectedSection* collected[4] = {&input.glyphs16, &input.glyphs24, &input.bitmaps, &input.shapes};
    constexpr WORD kCollectedTags[4] = {of::kTagFont16x16, of::kTagFont24x24, of::kTagBitmapLibrary,
                                        of::kTagShapeLibrary};
    // The three fonts are always present. With glyphs16 and bitmaps filled and a driver included,
    // the count is 3 + 2 + 1 = 6.
    WORD sections = 3;
    for (const CollectedSection* s : collected) sections += s->count ? 1 : 0;
    if (drivers) ++sections;

    BYTE stamp[of::kResourceFirstSection] = {};
    PutLE16(stamp + of::kStampYear, input.stamp.wYear);
    stamp[of::kStampMonth] = BYTE(input.stamp.wMonth);
    stamp[of::kStampDay] = BYTE(input.stamp.wDay);
    stamp[of::kStampHour] = BYTE(input.stamp.wHour);
    stamp[of::kStampMinute] = BYTE(input.stamp.wMinute);
    stamp[of::kStampSecond] = BYTE(input.stamp.wSecond);
    PutLE16(stamp + of::kResourceSectionCount, sections);
    out.Write(stamp, sizeof stamp);

    for (int f = 0; f < 3; ++f) {
        SectionHead(out, 0, kFontTags[f], of::kAsciiGlyphCount);
        out.Write(fonts[size_t(f)].data(), UINT(fonts[size_t(f)].size()));
    }
    for (int s = 0; s < 4; ++s) {
        // An empty section is left out altogether, and its file pointer is not used, so it may be
        // null.
        if (!collected[s]->count) continue;
        SectionHead(out, 0, kCollectedTags[s], collected[s]->count);
        CopyWholeFile(*collected[s]->file, out);
    }
    if (drivers) {
        // The mode follows which drivers are present, not their lengths: an included driver with
        // no code still sets its bit if the other one has code.
        const WORD mode = WORD((input.plcDriver ? of::kDriverPlc : 0) | (input.auxDriver ? of::kDriverAux : 0));
        SectionHead(out, DWORD(driverSection), of::kTagDriverCode, mode);
        BYTE head[of::kDriverHeadSize] = {};
        PutLE32(head, plcLength);
        PutLE32(head + 4, auxLength);
        out.Write(head, sizeof head);
        if (plcLength) out.Write(input.plcDriver->data(), plcLength);
        if (auxLength) out.Write(input.auxDriver->data(), auxLength);
    }
    const int characters = input.characters ? input.characters->GetCharacterCount() : 0;
    if (characters) {
        SectionHead(out, DWORD(of::kCharacterEntrySize * characters), of::kTagCharacterTable, WORD(characters));
        input.characters->WriteCharacterEntries(out);
    }
    return true;
}

}  // namespace hmi::compiler
