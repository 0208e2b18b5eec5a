#include "editor/compiler/projectdecompiler.h"

#include <cstring>
#include <string>

#include "editor/compiler/filecursor.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/compiler/systemparameterreader.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/dib.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/librarynames.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "platform/base/cfileexception.h"
#include "platform/base/cmemfile.h"
#include "platform/base/falsewarnings.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/gdi/dibformat.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;
namespace dc = hmi::decompiler;

namespace {

// Windows numbered from here up are still read, to keep the position in the stream, but nothing of
// them is stored.
constexpr int kDocumentWindows = CKDDoc::kWindows;
constexpr size_t kMaxItems = 10000;
// System-parameter byte whose value 10 marks texts compiled in the single-byte mode.
constexpr DWORD kSingleByteMarker = 86;
constexpr BYTE kSingleByteValue = 10;

// An object file is read whole; a panel holds far less.
constexpr size_t kMaxObjectFile = size_t(1) << 30;
// Compiled library numbers the maps hold, and what the 20 slots of 48 take.
constexpr int kMaxLibraryRecords = dc::LibraryMaps::kNumbers;
constexpr int kSlotItems = CBitmapLIB::kGroups;
constexpr int kSlots = CBitmapLIB::kSlots;
// A library record with no states or more than this is not accepted: the bitmap loop passes over
// it, the shape loop ends its section there.
constexpr WORD kMaxStates = 32;
// Progress positions. A full bitmap slot reports slot + 1 and a full shape slot reports slot + 21,
// so slot 3 gives 4 and 24; a partly filled last slot goes straight to 20 or 40.
constexpr int kLastBitmapPosition = 20;
constexpr int kShapePositionBase = 21;
constexpr int kLastShapePosition = 40;
constexpr int kParametersPosition = 41;
// The rebuilt bitmap's resolution and the panel's own grey.
constexpr LONG kPixelsPerMetreX = 3790;
constexpr LONG kPixelsPerMetreY = 3780;
constexpr WORD kPanelGreyIndex = 130;
constexpr BYTE kPanelGrey = 200;
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;
// Drawing element kinds a shape state may hold: line, rectangle, ellipse, arc, polygon.
bool IsElementKind(BYTE kind) { return kind <= 3 || kind == 5; }
// Offset of the kind byte within a drawing element's record.
constexpr size_t kElementKind = 8;

// Versions 30 and above, and the current 10, carry the "WINDOW" head at 512.
bool CurrentLayout(int version) { return version >= 30 || hmi::IsCurrentFormat(version); }

// A stored name wins; otherwise windows 2, 4 and 6 have fixed names and the rest are numbered with
// 9 taken off, so window 12 becomes "Window_3".
CString WindowName(int w, const CString& stored) {
    // The older build's decompiler numbers every window it rebuilds.
    if (!hmi::Build().compiler.decompilerReadsTables) return CString(("Window_" + std::to_string(w - 9)).c_str());
    if (!stored.IsEmpty()) return stored;
    if (w == 2) return "Task Bar";
    if (w == 4) return "Fast Selection";
    if (w == 6) return "Common Window";
    return CString(("Window_" + std::to_string(w - 9)).c_str());
}

// What the user is told of a library file that could not be written, as
// File > Save tells it.
CString LibraryWriteError(const CString& path) {
    const CFileException error(CFileException::genericException, -1, path);
    std::vector<char> text(size_t(path.GetLength()) + 128);
    error.GetErrorMessage(text.data(), UINT(text.size()));
    return text.data();
}

}  // namespace

CProjectDecompiler::CProjectDecompiler(const CPLCTypeLIB* types, WORD characterMode)
    : m_doc(std::make_unique<CKDDoc>()), m_types(types), m_characterMode(characterMode) {}

CProjectDecompiler::~CProjectDecompiler() = default;

// Works on its own copy of the bytes, so OpenFile need not come first. The library steps depend on
// the open file and not on m_success, so they run even when the tables could not be read; the
// parameters and windows do not.
bool CProjectDecompiler::Decompile(const std::vector<BYTE>& file) {
    m_fileBytes = file;
    m_fileOpen = true;
    Reset();
    ReadTables();
    IndexItems();
    RebuildBitmapLibraries();
    m_scanPos = 0;
    RebuildShapeLibraries();
    ReadParameters();
    // Windows lie one behind the other: each call starts at m_windowAt, where the one before
    // stopped, so they cannot be read singly or in another order.
    if (m_success && ReadWindowStreamHead())
        for (WORD w = 0; w < m_windowCount && m_success; ++w) RebuildWindow();
    return m_success != 0;
}

bool CProjectDecompiler::OpenFile(const CString& path) {
    const hmi::FileBytes read = hmi::ReadWholeFile(hmi::ResolvePath(path.str()), kMaxObjectFile);
    // Only the status kRead counts as open; the bytes of any other outcome are dropped below, so
    // no later step works on a partial file.
    m_fileOpen = read.status == hmi::FileBytes::kRead;
    m_fileBytes.assign(read.bytes.begin(), read.bytes.end());
    if (!m_fileOpen) m_fileBytes.clear();
    return m_fileOpen;
}

void CProjectDecompiler::CloseFile() {
    m_fileOpen = false;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<BYTE>().swap(m_fileBytes);
}

// Finds the first dot of the file name itself, so dots in folder names do not count: for
// "C:\a.b\pump.v2.qob" the name starts at 7 and the answer is 11, the dot after "pump". Without a
// dot the answer is -1.
int CProjectDecompiler::FileNameDot(const CString& path) {
    int start = 0;
    for (int i = path.GetLength(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == ':' || c == '\\' || c == '/') {
            start = i;
            break;
        }
    }
    return path.Find('.', start);
}

// Takes what lies between the last separator and the first dot of the file name. With
// "C:\a.b\pump.v2.qob" the separator is at 6 and the dot at 11, so Mid(7, 4) gives "pump". A path
// without any separator, or without a dot, gives false and leaves name untouched.
bool CProjectDecompiler::GetProjectBaseName(CString& name) const {
    const int dot = FileNameDot(m_projectPath);
    if (dot <= 0) return false;
    for (int i = dot - 1; i >= 0; --i) {
        const char c = m_projectPath[i];
        if (c == ':' || c == '\\' || c == '/') {
            name = m_projectPath.Mid(i + 1, dot - i - 1);
            return true;
        }
    }
    return false;
}

// Records the failure but does not leave the calling step; the caller must break off itself, and
// only steps that test m_success are skipped afterwards.
void CProjectDecompiler::Fail(const CString& message) {
    m_messages.Add(message);
    m_success = 0;
}

void CProjectDecompiler::Reset() {
    m_libraries = dc::LibraryMaps();
    m_unwrittenLibraries = 0;
    m_scanPos = 0;
    m_characters = dc::CharacterTable();
    m_labelCounter = 0;
    m_windowAt = 0;
    // With the readers gone, RebuildWindow refuses to work until ReadParameters has made new ones.
    m_items.reset();
    m_records.reset();
}

void CProjectDecompiler::ReadTables() {
    m_success = 1;
    if (!m_fileOpen) {
        m_success = 0;
        return;
    }
    dc::ObjectFileTables tables;
    if (!dc::ReadObjectFileTables(m_fileBytes, tables)) {
        m_success = 0;
        return;
    }
    // Taken before the tables may be blanked below, because the parameters, the items and the
    // window stream are located from it in either build.
    m_imageStart = tables.imageStart;
    // The older build's decompiler knows neither the window-name nor the macro table.
    if (!hmi::Build().compiler.decompilerReadsTables) tables = dc::ObjectFileTables{};
    m_windowNames = tables.windowNames;
    for (const MacroSource& source : tables.macros) {
        auto* macro = new CMacroObject;
        macro->m_id = source.id;
        macro->m_downloaded = source.downloaded;
        macro->m_name = source.name;
        macro->m_source = source.source;
        m_doc->m_macroList.AddTail(macro);
    }
    // The rebuild document is never shown: destroying it leaves the editor's window tree alone.
    g_context.m_quietLoad = 1;
    m_lines.Add("");
    m_lines.Add("Libraries including :");
    // Each window's list is emptied first, so that it ends up holding only objects read from the
    // file. The list keeps plain pointers, so removing an entry does not free the object.
    for (CObList& objects : m_doc->m_windowObjects)
        while (!objects.IsEmpty()) delete objects.RemoveHead();
}

// Must run before the libraries and windows are rebuilt: both read items through these positions,
// and the sections decide whether the libraries are found directly or by a tag search.
void CProjectDecompiler::IndexItems() {
    if (!m_success) return;
    m_itemPositions = dc::IndexItems(m_fileBytes, m_imageStart, kMaxItems);
    m_sections = dc::WalkResourceSections(m_fileBytes);
}

namespace {

// The first two letters `tag` at an even distance from `from`; npos when none.
size_t SearchTag(const std::vector<BYTE>& file, size_t from, WORD tag) {
    for (size_t at = from; at + 2 <= file.size(); at += 2)
        if (GetLE16(&file[at]) == tag) return at;
    return dc::ResourceSections::kNotFound;
}

// Expands a "C0" image's data, segments of a u16 length (its own two bytes
// counted) and (count, value) pairs, into `out` when given; answers the
// number of bytes the runs give.
size_t PackedRunBytes(const BYTE* data, DWORD length, BYTE* out) {
    // For example, a segment length of 6 followed by the pairs (3, 7) and (2, 9) gives 7 7 7 9 9
    // and the answer 5. Nothing here checks the size of out, so a caller must first measure with a
    // null out and provide at least that many bytes.
    size_t total = 0;
    for (DWORD i = 0; i + 2 <= length;) {
        const WORD segment = GetLE16(data + i);
        i += 2;
        for (DWORD used = 2; used < segment && i + 2 <= length; used += 2, i += 2) {
            if (out) std::memset(out + total, data[i + 1], data[i]);
            total += data[i];
        }
    }
    return total;
}

}  // namespace

// Writes one slot to its own file, named after the project and the slot, such as "pump_0.blb" for
// bitmaps or "pump_0.slb" for shapes. The slot must be filled before the call, and the document is
// given the library's name only after the write has succeeded.
void CProjectDecompiler::WriteLibrary(bool shapes, int slot, int position) {
    CString base;
    GetProjectBaseName(base);
    const CString name = base + "_" + CEditorContext::IntToString(slot);
    const CString path = hmi::LibraryFilePath(g_context.m_startDir, name, shapes ? ".slb" : ".blb");
    const bool written = shapes ? m_doc->m_shapeLib.SerializeLibrary(path, 1, BYTE(slot))
                                : m_doc->m_bitmapLib.SerializeLibrary(path, 1, BYTE(slot));
    Progress(position);
    if (!written) {
        // The file keeps what it held (it is written through a temporary
        // file): the slot is not named, the path is not listed among the
        // libraries, the user is told which file it was, and the run fails.
        ++m_unwrittenLibraries;
        Fail(LibraryWriteError(path));
        return;
    }
    if (shapes)
        m_doc->SetShapeLibName(name, slot);
    else
        m_doc->SetBitmapLibName(name, slot);
    m_lines.Add(path);
}

// Reads one state's picture and builds a complete BMP file in memory for CDIB to load. The data
// are width, height and depth, then a palette unless the depth is 8, then the rows, which in the
// packed form follow a 32-bit length. The caller owns the result; null means the data cannot be
// used.
CDIB* CProjectDecompiler::ReadStateImage(dc::FileCursor& at, bool packed) {
    const DWORD width = at.U16();
    const DWORD height = at.U16();
    const DWORD bits = at.U16();
    // Nothing the compiler writes is deeper, wider or larger than this.
    if (!at.Ok() || !of::IsBitmapDepth(bits) || width == 0 || height == 0 ||
        width * height > of::kMaxBitmapPixels)
        return nullptr;
    const DWORD colours = bits == 8 ? 256 : bits == 4 ? 16 : 2;
    const DWORD stored = of::BitmapRowBytes(width, bits);
    // BMP rows are filled up to a multiple of 4 bytes: 10 pixels of 4 bits need 5 bytes and take
    // 8. The stored rows have their own, even length, so the two must not be mixed up when
    // copying.
    const DWORD padded = ((width * bits + 7) / 8 + 3) / 4 * 4;

    // One panel colour index for each BMP palette entry. Pictures of 8 bits carry no palette, as
    // each pixel value is itself the index; the smaller depths bring 16 or 2 index bytes.
    std::vector<BYTE> indexes(colours);
    if (bits == 8) {
        // GCC 12 at -O3 reports a write past the vector's 256 bytes here once
        // it has vectorised the loop (from a tail it cannot tell is never
        // taken): the loop writes indexes[0] to indexes[colours - 1] of a
        // vector of colours bytes, so the report is false.
        HMI_GCC_FALSE_WARNING("-Wstringop-overflow", for (DWORD i = 0; i < colours; ++i) indexes[i] = BYTE(i);)
    } else {
        const BYTE* palette = at.Take(colours);
        if (!palette) return nullptr;
        indexes.assign(palette, palette + colours);
    }
    const size_t rowBytes = size_t(stored) * height;
    std::vector<BYTE> rows;
    if (!packed) {
        const BYTE* data = at.Take(rowBytes);
        if (!data) return nullptr;
        rows.assign(data, data + rowBytes);
    } else {
        const DWORD length = at.U32();
        const BYTE* data = at.Take(length);
        // The runs give exactly the rows' bytes: short or surplus data is
        // damage, and no picture is made of it.
        if (!data || PackedRunBytes(data, length, nullptr) != rowBytes) return nullptr;
        rows.resize(rowBytes);
        PackedRunBytes(data, length, rows.data());
    }

    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = LONG(width);
    header.biHeight = LONG(height);
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = height * padded;
    header.biXPelsPerMeter = kPixelsPerMetreX;
    header.biYPelsPerMeter = kPixelsPerMetreY;
    // The pixels follow both headers and the palette of 4 bytes a colour: 14 + 40 + 1024 = 1078
    // for 256 colours, 118 for 16 and 62 for 2.
    const DWORD offset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
    // Filled with zeros, which leaves the reserved header bytes and the padding at the end of each
    // row defined without further writes.
    std::vector<BYTE> bmp(offset + header.biSizeImage, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLE32(&bmp[2], DWORD(bmp.size()));
    PutLE32(&bmp[10], offset);
    hmi::gdi::WriteBitmapInfoHeader(header, &bmp[kFileHeaderSize]);
    for (DWORD i = 0; i < colours; ++i) {
        RGBQUAD q{kPanelGrey, kPanelGrey, kPanelGrey, 0};
        // The panel grey bypasses the editor's palette and becomes 200, 200, 200. Other indexes
        // are looked up, and their parts are put in RGBQUAD's order, blue first.
        if (indexes[i] != kPanelGreyIndex) {
            const COLORREF c = g_context.PaletteColor(indexes[i]);
            q = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        hmi::gdi::WriteRgbQuad(q, &bmp[kFileHeaderSize + kInfoHeaderSize + 4 * i]);
    }
    // Bottom-up: bitmap row j is stored row h - 1 - j, its even length kept.
    for (DWORD j = 0; j < height; ++j)
        std::memcpy(&bmp[offset + size_t(j) * padded], &rows[size_t(height - 1 - j) * stored], stored);

    CMemFile file;
    file.Write(bmp.data(), UINT(bmp.size()));
    // Writing left the position at the end, and ReadBMP reads from the current position.
    file.SeekToBegin();
    auto dib = std::make_unique<CDIB>();
    return dib->ReadBMP(&file) ? dib.release() : nullptr;
}

// Fills slots of 48 groups in the order of the records and writes each slot's file as soon as it
// is full. When no record is passed over, record 50 lands in slot 1, group 2.
void CProjectDecompiler::RebuildBitmapLibraries() {
    if (!m_fileOpen) return;
    // From the first "BL" after the stamp, unless the sections walked whole tell where it is.
    size_t section = m_sections.whole ? m_sections.bitmaps : SearchTag(m_fileBytes, 12, of::kTagBitmapLibrary);
    if (section == dc::ResourceSections::kNotFound) return;
    dc::FileCursor at(m_fileBytes, section + 2);
    // The limit keeps k within the library maps, whatever count the file claims.
    const int count = std::min<int>(at.U16(), kMaxLibraryRecords);
    int slot = 0, group = 0;
    bool damaged = false;
    for (int k = 0; k < count && at.Ok() && slot < kSlots && !damaged; ++k) {
        const WORD tag = at.U16();
        const WORD states = at.U16();
        if ((tag != of::kTagBitmapPlain && tag != of::kTagBitmapPacked) || states < 1 || states > kMaxStates) continue;
        m_doc->m_bitmapLib.SetGroupName("Shape" + CEditorContext::IntToString(group), BYTE(slot), BYTE(group));
        CObList& bitmaps = m_doc->m_bitmapLib.m_groupBitmaps[size_t(slot)][size_t(group)];
        while (!bitmaps.IsEmpty()) delete bitmaps.RemoveHead();
        for (WORD s = 0; s < states; ++s) {
            CDIB* dib = ReadStateImage(at, tag == of::kTagBitmapPacked);
            if (!dib) {
                Fail("Damaged library bitmap : " + CEditorContext::IntToString(k));
                damaged = true;
                break;
            }
            bitmaps.AddTail(dib);
        }
        if (damaged) break;
        // Window records refer to a bitmap by its compiled number k. A record that was passed over
        // uses up a number but no group, so the place cannot be worked out from k and has to be
        // noted here.
        m_libraries.bitmapSlot[size_t(k)] = BYTE(slot);
        m_libraries.bitmapGroup[size_t(k)] = BYTE(group);
        if (++group == kSlotItems) {
            WriteLibrary(false, slot, slot + 1);
            ++slot;
            group = 0;
        }
    }
    // Writes the last, partly filled slot, also after damage, so that complete groups read before
    // it still reach a file. When the last slot came out full, group is 0 and nothing is left to
    // write.
    if (group > 0) WriteLibrary(false, slot, kLastBitmapPosition);
}

// Answers the number of shapes made, and the caller acts on it: 0 means the tag was a false match
// and the search goes on, while -1 means damage and ends the search.
int CProjectDecompiler::ReadShapeSection(size_t section) {
    dc::FileCursor at(m_fileBytes, section + 2);
    const int count = std::min<int>(at.U16(), kMaxLibraryRecords);
    // The drawing elements are read as "DW" records; their point lists are items.
    dc::CItemReader items(m_fileBytes, m_itemPositions, m_characters, m_doc->m_labelList, false, false);
    // m_version is set only later, by ReadParameters, so this reader works with a fixed version,
    // that of the current format.
    dc::CRecordReader reader(m_addresses, items, m_libraries, 10);
    int slot = 0, shape = 0, made = 0;
    for (int k = 0; k < count && slot < kSlots; ++k) {
        const WORD tag = at.U16();
        const WORD states = at.U16();
        // Unlike the bitmap loop, this one stops at the first record that does not fit. If that is
        // the very first record, made is still 0 and the section counts as a false match.
        if (!at.Ok() || tag != of::kTagShape || states < 1 || states > kMaxStates) break;
        m_doc->m_shapeLib.SetDescription("Shape" + CEditorContext::IntToString(shape), BYTE(slot), BYTE(shape));
        for (WORD s = 0; s < states && at.Ok(); ++s) {
            m_doc->m_shapeLib.ClearState(BYTE(slot), BYTE(shape), BYTE(s));
            const LONG width = at.U16();
            const LONG height = at.U16();
            const WORD elements = at.U16();
            // The rectangle holds the last pixel, not the size: a state of 40 by 30 gives 0, 0,
            // 39, 29.
            m_doc->m_shapeLib.SetStateRect(CRect(0, 0, width - 1, height - 1), BYTE(slot), BYTE(shape), BYTE(s));
            for (WORD e = 0; e < elements; ++e) {
                const size_t start = at.At();
                if (!at.Take(of::kDrawingElementSize)) break;
                // An unknown kind is only reported; the element is still read and added, and the
                // run does not fail for it.
                if (!IsElementKind(m_fileBytes[start + kElementKind])) m_messages.Add("Error");
                // The element gets a cursor of its own, so that the main one moves on by exactly
                // one element size, however much ReadDrawing consumes.
                dc::FileCursor element(m_fileBytes, start);
                m_doc->m_shapeLib.AppendStateObject(reader.ReadDrawing(element).release(), BYTE(slot), BYTE(shape),
                                                    BYTE(s));
                m_scanPos = at.At();
            }
        }
        if (!at.Ok()) {
            Fail("Damaged library shape : " + CEditorContext::IntToString(k));
            made = -1;
            break;
        }
        m_libraries.shapeSlot[size_t(k)] = BYTE(slot);
        m_libraries.shapeNo[size_t(k)] = BYTE(shape);
        if (made >= 0) ++made;
        if (++shape == kSlotItems) {
            WriteLibrary(true, slot, slot + kShapePositionBase);
            ++slot;
            shape = 0;
        }
    }
    // Where the character table search starts when the sections are not known, and where a further
    // shape search resumes. It is held within the file because a damaged section can leave the
    // cursor beyond it.
    m_scanPos = std::min(at.At(), m_fileBytes.size());
    if (shape > 0) WriteLibrary(true, slot, kLastShapePosition);
    return made;
}

void CProjectDecompiler::RebuildShapeLibraries() {
    if (!m_fileOpen) return;
    size_t section = m_sections.whole ? m_sections.shapes : SearchTag(m_fileBytes, m_scanPos, of::kTagShapeLibrary);
    // A section that gives no shape is taken for a false match: the search goes on behind it.
    while (section != dc::ResourceSections::kNotFound && ReadShapeSection(section) == 0)
        section = SearchTag(m_fileBytes, std::max(m_scanPos, section + 2), of::kTagShapeLibrary);
}

// Has to follow the library steps: the search for the character table starts at the position they
// left, and the record reader is made with the maps they filled.
void CProjectDecompiler::ReadParameters() {
    if (!m_success) return;
    dc::FileCursor at(m_fileBytes, m_imageStart);
    const BYTE* block = at.Take(sp::kBlockSize);
    if (!block) {
        m_success = 0;
        return;
    }
    dc::ReadSystemParameters(block, *m_doc);
    Progress(kParametersPosition);
    m_version = int(m_doc->m_formatVersion);
    m_singleByteText = block[kSingleByteMarker] == kSingleByteValue;
    // The character table lies in the resource part, after the glyph and library sections.
    m_characters = m_sections.whole && m_sections.characters != dc::ResourceSections::kNotFound
                       ? dc::ReadCharacterTableAt(m_fileBytes, m_sections.characters)
                       : dc::ReadCharacterTable(m_fileBytes, m_scanPos);
    // The address settings, like the character table and the text mode above, must be complete
    // before the two readers are made with them.
    m_addresses.types = m_types;
    m_addresses.plcTypeId = m_doc->m_plcTypeId;
    m_addresses.auxTypeId = WORD(m_doc->m_auxTypeIndex);
    m_addresses.addressMode = m_doc->m_addressMode;
    m_items = std::make_unique<dc::CItemReader>(m_fileBytes, m_itemPositions, m_characters, m_doc->m_labelList,
                                                m_singleByteText, m_characterMode != 4);
    m_items->m_labelCounter = m_labelCounter;
    m_records = std::make_unique<dc::CRecordReader>(m_addresses, *m_items, m_libraries, m_version);
}

// Finds the window count and the first window. In the current layout the marker must stand
// directly behind the parameter block, followed by a 32-bit value that is read past and then the
// count. In older layouts the marker is looked for in steps of 4 bytes from the image start, and
// the count follows it at once.
bool CProjectDecompiler::ReadWindowStreamHead() {
    size_t at = m_imageStart;
    if (CurrentLayout(m_version)) {
        at += sp::kBlockSize;
        dc::FileCursor head(m_fileBytes, at);
        if (!head.Marker(of::kWindowMarker, of::kMarkerSize)) {
            m_success = 0;
            return false;
        }
        head.U32();
        m_windowCount = head.U16();
        m_windowAt = head.At();
        // A head cut short by the end of the file also clears m_success, through the comma
        // expression, before false is returned.
        return head.Ok() || (m_success = 0, false);
    }
    for (; at + of::kMarkerSize + 2 <= m_fileBytes.size(); at += 4) {
        if (std::memcmp(&m_fileBytes[at], of::kWindowMarker, of::kMarkerSize) == 0) {
            dc::FileCursor head(m_fileBytes, at + of::kMarkerSize);
            m_windowCount = head.U16();
            m_windowAt = head.At();
            return true;
        }
    }
    m_success = 0;
    return false;
}

// Reads one window, its header and then count records, and leaves m_windowAt behind it for the
// next call.
bool CProjectDecompiler::RebuildWindow() {
    if (!m_records) return false;
    dc::FileCursor at(m_fileBytes, m_windowAt);
    if (at.U16() != of::kTagWindow || !at.Ok()) return false;
    const WORD w = at.U16();
    const WORD width = at.U16();
    const WORD height = at.U16();
    const WORD count = at.U16();
    const bool known = w < kDocumentWindows;
    // A window without records is not marked as existing and gets no name or size, though its
    // underlay windows are still taken over below.
    if (count != 0 && known) {
        m_doc->SetWindowExists(w, 1);
        m_doc->SetWindowName(w, WindowName(w, m_windowNames[w]));
        m_doc->SetWindowSize(w, width, height);
    }
    // The current format needs its own test because its number, 10, is below 29 although it
    // carries these fields.
    if (m_version >= 29 || hmi::IsCurrentFormat(m_version)) {
        for (int k = 0; k < CKDDoc::kUnderlayWindows; ++k) {
            const WORD under = at.U16();
            if (known) m_doc->SetUnderlayWindow(w, k, under);
        }
        at.Take(4);
    }
    for (WORD r = 0; r < count; ++r) {
        const WORD tag = at.U16();
        std::unique_ptr<CBaseObject> object;
        const dc::CRecordReader::Result result = m_records->Read(tag, at, object);
        if (result == dc::CRecordReader::kUnknownTag || result == dc::CRecordReader::kDamaged || !at.Ok()) {
            // The tag's low byte comes first in the file, so this order shows the two letters as
            // they are stored.
            const char text[3] = {char(tag & 0xFF), char(tag >> 8), 0};
            m_messages.Add(result == dc::CRecordReader::kUnknownTag ? CString("Undefined object : ") + text
                                                                    : CString("Damaged object : ") + text);
            // The next record starts where this one ends, so after an unreadable record the rest
            // of the stream cannot be placed and the whole run fails.
            m_success = 0;
            m_windowAt = at.At();
            return false;
        }
        // The record has been read and the cursor stands behind it; an object of a window outside
        // the document is freed here by its unique_ptr.
        if (!object || !known) continue;
        // Only types from kFirstPartType up are given an id here, with the document's current
        // window set beforehand; the others join the list without this step.
        if (object->m_type >= hmi::kFirstPartType) {
            m_doc->m_currentWindow = w;
            m_doc->AssignObjectId(object.get(), w);
        }
        m_doc->m_windowObjects[w].AddTail(object.release());
    }
    m_windowAt = at.At();
    // This line shows the raw window number, so window 12 is reported as "Window_12" even where
    // its name was made up as "Window_3".
    m_lines.Add(CString(("Window_" + std::to_string(w) + "  finished").c_str()));
    return true;
}
