/*
 * Loads a BMP image from a file into memory after checking its sizes, writes it back, and samples
 * or paints it. ReadImage does the loading for both ways in: ReadBMP answers its failure with a
 * message, Serialize with an exception. m_header, m_colorTable and m_bits point into the object's
 * own m_info and m_pixels; a null m_header marks the empty bitmap, whose m_colorCount is 0 as
 * well. The GDI palette is a copy of the colour table, so BuildPalette has to run after the table
 * was filled or converted.
 */
#include "editor/model/dib.h"

#include <algorithm>

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/paintsupport.h"
#include "platform/base/bytes.h"
#include "platform/base/carchive.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/dibformat.h"

IMPLEMENT_SERIAL(CDIB, CObject, 1)

namespace {

constexpr WORD kBmpType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;
// Room for the largest info header the format has grown, a full colour table
// and some slack before the pixels; more than that is no bitmap of ours.
constexpr DWORD kMaxHeaderBlock = 64 * 1024;

bool IsSupportedDepth(WORD bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds a row up to whole 32-bit units: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 = 2
// units, 8 bytes. The 64-bit type keeps the later product with the height from wrapping.
ULONGLONG PaddedRowBytes(WORD bits, LONG width) { return (ULONGLONG(bits) * ULONGLONG(width) + 31) / 32 * 4; }

// A position at or past the end gives 0; the unsigned subtraction would wrap to a huge count there
// and let ReadImage's size checks pass.
ULONGLONG BytesLeft(const CFile* file) {
    const ULONGLONG length = file->GetLength();
    const ULONGLONG position = file->GetPosition();
    return position < length ? length - position : 0;
}

}  // namespace

CDIB::CDIB() = default;

CDIB::~CDIB() = default;

// The transparent colour in m_transparentRed, Green and Blue stays, so a value set before
// ReadFromFile survives the clearing at the start of the read and reaches ConvertToPalette.
void CDIB::Clear() {
    m_header = nullptr;
    m_colorTable = nullptr;
    m_bits = nullptr;
    // Zeroes the entries behind a short colour table too: GetPixelRGB and ConvertToPalette look
    // those up for pixel values past the table.
    m_info = BITMAPINFO{};
    // The swap gives the memory back, where clear() would keep the capacity.
    std::vector<BYTE>().swap(m_pixels);
    m_imageSize = 0;
    m_colorCount = 0;
    m_compressed = 0;
    m_palette.DeleteObject();
}

void CDIB::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // An empty bitmap has no image; writing a broken one would spoil the
        // whole library file.
        if (!WriteToFile(ar.GetFile(), TRUE)) AfxThrowArchiveException(CArchiveException::genericException);
        return;
    }
    if (!ReadImage(ar.GetFile())) AfxThrowArchiveException(CArchiveException::genericException);
    // Comes before BuildPalette, which copies the table; in the other order the palette would keep
    // the stored colour 130.
    MakeIndex130Transparent();
    BuildPalette();
}

// Does not build m_palette; ReadFromFile does that once the colours are final.
BOOL CDIB::ReadBMP(CFile* file) {
    if (ReadImage(file)) return TRUE;
    hmi::ReportMessage(kInvalidBitmap, hmi::kMessageWarning, CString());
    return FALSE;
}

// Clears first, so a failed read loses the previous image as well. The pointers are set after the
// last check, which leaves m_header null wherever false is returned.
bool CDIB::ReadImage(CFile* file) {
    Clear();
    BYTE head[kFileHeaderSize];
    if (file->Read(head, kFileHeaderSize) != kFileHeaderSize || hmi::GetLE16(head) != kBmpType) return false;
    const WORD reserved1 = hmi::GetLE16(head + 6);
    const DWORD offset = hmi::GetLE32(head + 10);
    // The first test also keeps the subtractions after it from wrapping. Headers without a table
    // give an offset of 14 + 40 = 54, a full 8-bit table 54 + 4 * 256 = 1078.
    if (offset < kFileHeaderSize + kInfoHeaderSize || offset - kFileHeaderSize > kMaxHeaderBlock ||
        offset - kFileHeaderSize > BytesLeft(file))
        return false;

    // Takes in everything up to the pixels at once, so the file then stands at the first pixel
    // byte whatever size the info header has.
    std::vector<BYTE> block(offset - kFileHeaderSize);
    if (file->Read(block.data(), UINT(block.size())) != block.size()) return false;
    BITMAPINFOHEADER h;
    if (!hmi::gdi::ReadBitmapInfoHeader(block.data(), block.size(), h) || h.biSize > block.size()) return false;
    // A negative height would mean rows stored top-down. Refusing it lets GetPixelRGB count rows
    // from the bottom.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > kMaxSide || h.biHeight > kMaxSide) return false;
    if (!IsSupportedDepth(h.biBitCount) || h.biCompression != BI_RGB) return false;

    // biClrUsed of 0 stands for a full table: 2, 16 or 256 entries at 1, 4 or 8 bits, none for
    // deeper pixels.
    const DWORD colors = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? DWORD(1) << h.biBitCount : 0);
    // A palette bitmap cannot use more entries than its pixels can name.
    const DWORD maxColors = h.biBitCount <= 8 ? DWORD(1) << h.biBitCount : 256;
    if (colors > maxColors || h.biSize + ULONGLONG(colors) * 4 > block.size()) return false;

    const ULONGLONG needed = PaddedRowBytes(h.biBitCount, h.biWidth) * ULONGLONG(h.biHeight);
    // A stated size above the needed one is accepted and read whole, so the file position ends
    // behind the image as its header describes it.
    const ULONGLONG size = h.biSizeImage ? h.biSizeImage : needed;
    if (size < needed || size > kMaxImageBytes || size > BytesLeft(file)) return false;
    m_pixels.resize(size_t(size));
    if (file->Read(m_pixels.data(), UINT(size)) != size) {
        std::vector<BYTE>().swap(m_pixels);
        return false;
    }

    // Kept with a plain 40-byte header, whatever header the file had, so that
    // the image writes back as a file every reader understands.
    m_info.bmiHeader = h;
    m_info.bmiHeader.biSize = kInfoHeaderSize;
    for (DWORD i = 0; i < colors; ++i) m_info.bmiColors[i] = hmi::gdi::ReadRgbQuad(block.data() + h.biSize + 4 * i);
    m_header = &m_info.bmiHeader;
    m_colorTable = m_info.bmiColors;
    m_bits = m_pixels.data();
    m_imageSize = DWORD(size);
    m_colorCount = colors;
    m_compressed = reserved1 != 0 ? 1 : 0;
    return true;
}

// Converts before building the palette because the conversion rewrites the colour table.
// `transparent` has no effect without `convert`.
BOOL CDIB::ReadFromFile(CFile* file, BOOL convert, BOOL transparent) {
    if (!ReadBMP(file)) return FALSE;
    if (convert) ConvertToPalette(transparent);
    BuildPalette();
    return TRUE;
}

// ReadImage works out the table's length from the info header, so biClrUsed must agree with
// m_colorCount when the image is written.
BOOL CDIB::WriteToFile(CFile* file, BOOL keep) {
    if (!m_header) return FALSE;
    const DWORD tableBytes = 4 * m_colorCount;
    BYTE head[kFileHeaderSize] = {'B', 'M'};
    // The size of the whole file: a 32 x 10 bitmap of 1 bit has 14 + 40 + 8 + 40 = 102 bytes, with
    // its pixels at offset 62.
    hmi::PutLE32(head + 2, kFileHeaderSize + kInfoHeaderSize + tableBytes + m_imageSize);
    hmi::PutLE16(head + 6, WORD(m_compressed && keep ? 1 : 0));
    hmi::PutLE32(head + 10, kFileHeaderSize + kInfoHeaderSize + tableBytes);
    std::vector<BYTE> info(kInfoHeaderSize + tableBytes);
    hmi::gdi::WriteBitmapInfoHeader(*m_header, info.data());
    for (DWORD i = 0; i < m_colorCount; ++i) hmi::gdi::WriteRgbQuad(m_colorTable[i], info.data() + kInfoHeaderSize + 4 * i);
    file->Write(head, kFileHeaderSize);
    file->Write(info.data(), UINT(info.size()));
    file->Write(m_bits, m_imageSize);
    return TRUE;
}

CSize CDIB::GetDimensions() const {
    if (!m_header) return CSize(0, 0);
    return CSize(m_header->biWidth, m_header->biHeight);
}

DWORD CDIB::GetRowStride() const {
    return m_header ? DWORD(PaddedRowBytes(m_header->biBitCount, m_header->biWidth)) : 0;
}

DWORD CDIB::GetCompressedSize() const {
    if (!m_header) return 0;
    const LONG width = m_header->biWidth;
    DWORD rowBytes;
    switch (m_header->biBitCount) {
    case 8: rowBytes = DWORD(width); break;
    case 4: rowBytes = DWORD(width + 1) / 2; break;
    default: rowBytes = DWORD(width + 7) / 8; break;
    }
    rowBytes += rowBytes & 1;
    // Runs of equal bytes of at most 255 per row; a row of n runs packs into
    // n (count, byte) pairs and a 2-byte length.
    DWORD total = 0;
    for (DWORD start = 0; start < m_imageSize; start += rowBytes) {
        const DWORD end = std::min(m_imageSize, start + rowBytes);
        DWORD runs = 0;
        // A run stops at 255 bytes so that its count fits one byte: 300 equal bytes make runs of
        // 255 and 45, and the row adds 2 * 2 + 2 = 6.
        for (DWORD i = start; i < end;) {
            DWORD j = i + 1;
            while (j < end && m_bits[j] == m_bits[i] && j - i < 255) ++j;
            ++runs;
            i = j;
        }
        total += 2 * runs + 2;
    }
    return total;
}

// y counts from the top of the picture. When it returns FALSE the three colour outputs are
// untouched.
BOOL CDIB::GetPixelRGB(int x, int y, BYTE& red, BYTE& green, BYTE& blue) const {
    if (!m_header || x < 0 || y < 0 || x >= m_header->biWidth || y >= m_header->biHeight) return FALSE;
    const WORD bits = m_header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8) return FALSE;
    // Rows are stored bottom-up: in a bitmap 10 high, y = 0 is stored row 9.
    const DWORD row = DWORD(m_header->biHeight - y - 1) * GetRowStride();
    const DWORD offset = row + (bits == 8 ? DWORD(x) : bits == 4 ? DWORD(x) / 2 : DWORD(x) / 8);
    if (offset >= m_imageSize) return FALSE;
    const BYTE byte = m_bits[offset];
    // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is in byte 1, shifted right by
    // 7 - 2 = 5.
    BYTE index;
    if (bits == 8)
        index = byte;
    else if (bits == 4)
        index = (x % 2 == 0) ? BYTE(byte >> 4) : BYTE(byte & 0x0F);
    else
        index = BYTE((byte >> (7 - x % 8)) & 1);
    const RGBQUAD& c = m_info.bmiColors[index];
    red = c.rgbRed;
    green = c.rgbGreen;
    blue = c.rgbBlue;
    return TRUE;
}

// Without a colour table no palette is made, and RealizePalette then returns 0.
void CDIB::BuildPalette() {
    m_palette.DeleteObject();
    if (!m_header || m_colorCount == 0) return;
    LOGPALETTE log;
    log.palVersion = 0x300;
    log.palNumEntries = WORD(m_colorCount);
    for (DWORD i = 0; i < m_colorCount; ++i) {
        log.palPalEntry[i].peRed = m_colorTable[i].rgbRed;
        log.palPalEntry[i].peGreen = m_colorTable[i].rgbGreen;
        log.palPalEntry[i].peBlue = m_colorTable[i].rgbBlue;
        log.palPalEntry[i].peFlags = 0;
    }
    m_palette.CreatePalette(&log);
}

// Tables of up to 130 entries have no index 130 and stay as they are.
void CDIB::MakeIndex130Transparent() {
    if (m_colorCount <= kTransparentIndex) return;
    m_colorTable[kTransparentIndex] = RGBQUAD{200, 200, 200, 0};
}

UINT CDIB::RealizePalette(CDC* dc, BOOL forceBackground) {
    if (!m_palette.GetSafeHandle()) return 0;
    dc->SelectPalette(&m_palette, forceBackground);
    return dc->RealizePalette();
}

// Gives entry i the model's colour i. RestoreColors must follow before the next call, or the
// mapped colours would overwrite the saved ones.
void CDIB::MapToModelPalette() {
    for (DWORD i = 0; i < m_colorCount; ++i) {
        RGBQUAD& c = m_colorTable[i];
        m_savedColors[i] = c;
        // Keeps the key colour, so those pixels still drop out when the picture is drawn.
        if (c.rgbRed == 200 && c.rgbBlue == 200) continue;
        if (m_colorCount == 2 && c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255) continue;
        const COLORREF p = g_context.PaletteColor(WORD(i));
        c = RGBQUAD{GetBValue(p), GetGValue(p), GetRValue(p), 0};
    }
}

// Needs the table that MapToModelPalette saved; with another image read in between, that one would
// get the old colours.
void CDIB::RestoreColors() {
    for (DWORD i = 0; i < m_colorCount; ++i) m_colorTable[i] = m_savedColors[i];
}

BOOL CDIB::Draw(CDC* dc, int x, int y, int cx, int cy) {
    if (!m_header) return FALSE;
    if (cx <= 0 || cy <= 0) return TRUE;
    RealizePalette(dc, FALSE);

    // The picture stretched into a colour bitmap of the target size.
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap picture;
    picture.CreateBitmap(cx, cy, 1, 32, nullptr);
    image.SelectObject(&picture);
    image.StretchDIBits(0, 0, cx, cy, 0, 0, m_header->biWidth, m_header->biHeight, m_bits, &m_info, DIB_RGB_COLORS,
                        SRCCOPY);

    // dc receives pixels in this step alone; the stretching was done in the separate bitmap.
    hmi::CompositeKeyed(dc, x, y, cx, cy, image);
    return TRUE;
}
