/*
 * Builds, loads, saves and draws the 8-bit panel bitmaps and makes logical palettes from their
 * colour tables. CDIB keeps a header with its colours apart from the pixels, which are either its
 * own buffer or memory attached by a caller. Loading from a path, a file or an archive ends in
 * LoadFile, and saving ends in SaveFile. Create and LoadFile prepare a new header before they
 * replace the old one, so a refused size or a bad file leaves the bitmap usable.
 */
#include "emulator/shell/panelbitmap.h"

#include <algorithm>
#include <cstring>

#include "formats/panelpalette.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernelimage.h"
#include "platform/base/bytes.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/cfileexception.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/dibformat.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

namespace hmi::shell {

IMPLEMENT_SERIAL(CDIB, CObject, 0)

namespace {

constexpr WORD kBitmapMark = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kSavedBitsOffset = kFileHeaderSize + DWORD(kHeaderBlockSize);  // 1078
constexpr char kImageFilter[] = "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||";

// Reads exactly `count` bytes; file errors count as a short read.
bool ReadExactly(CFile& file, void* to, UINT count) {
  try {
    return file.Read(to, count) == count;
  } catch (CException* e) {
    // MFC-style exceptions are thrown as pointers, and the handler that stops one has to delete
    // it.
    e->Delete();
    return false;
  }
}

// The path a dialog asks for when none is given; empty when cancelled.
CString AskPath(LPCTSTR path, BOOL open) {
  CString name = path ? path : "";
  if (!name.IsEmpty()) return name;
  CFileDialog dialog(open, nullptr, nullptr, (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT) | OFN_HIDEREADONLY,
                     kImageFilter);
  // Cancelling gives an empty path, which LoadPath and SavePath turn into FALSE without showing a
  // message.
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

}  // namespace

// Each index goes through two lookups: for grey models to a level and then to its brightness, for
// the others to a colour code and then to an RGB value.
void FillPanelColorTable(WORD model, RGBQUAD (&table)[256]) {
  const bool grey = hmi::palette::IsGreyModel(model);
  for (size_t i = 0; i < 256; ++i) {
    RGBQUAD& q = table[i];
    if (grey) {
      const BYTE v = hmi::palette::kGreyLevelValues[hmi::palette::kGreyLevels[i]];
      q.rgbRed = q.rgbGreen = q.rgbBlue = v;
    } else {
      const COLORREF c = hmi::palette::CodeToPanelColor(hmi::palette::kColorCodes[i]);
      q.rgbRed = GetRValue(c);
      q.rgbGreen = GetGValue(c);
      q.rgbBlue = GetBValue(c);
    }
    q.rgbReserved = 0;
  }
}

// Passes a model explicitly, so constructing a bitmap does not read the panel model parameter.
CDIB::CDIB() : m_header(std::make_unique<BITMAPINFO>()) { Create(16, 16, 0); }

CDIB::~CDIB() = default;

BOOL CDIB::Create(INT width, INT height) { return Create(width, height, SystemParameterWord(kParamPanelModel)); }

BOOL CDIB::Create(INT width, INT height, WORD model) {
  if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) return FALSE;
  auto header = std::make_unique<BITMAPINFO>();
  header->bmiHeader.biWidth = width;
  header->bmiHeader.biHeight = height;
  header->bmiHeader.biBitCount = 8;
  FillPanelColorTable(model, header->bmiColors);
  m_header = std::move(header);
  // GetStride reads the width from m_header, so the new header must be in place first. A 5 x 3
  // bitmap has a stride of 8 and gets 24 bytes.
  m_owned.assign(size_t(GetStride()) * size_t(height), 0x80);
  m_bits = m_owned.data();
  m_ownsBits = TRUE;
  return TRUE;
}

// The caller must keep `bits` alive for as long as this bitmap uses them. The header is copied
// before the old one is released, so it may even be this bitmap's own Info(). A colour count of 0
// stands for 256.
void CDIB::Attach(const BITMAPINFO& header, BYTE* bits) {
  auto copy = std::make_unique<BITMAPINFO>();
  copy->bmiHeader = header.bmiHeader;
  const INT colours = std::min(header.bmiHeader.biClrUsed ? INT(header.bmiHeader.biClrUsed) : 256, 256);
  std::copy(header.bmiColors, header.bmiColors + colours, copy->bmiColors);
  m_header = std::move(copy);
  m_owned.clear();
  m_owned.shrink_to_fit();
  m_bits = bits;
  m_ownsBits = FALSE;
}

INT CDIB::GetColourCount() const {
  const BITMAPINFOHEADER& h = m_header->bmiHeader;
  if (h.biClrUsed) return INT(h.biClrUsed);
  switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

BYTE* CDIB::PixelAddress(INT x, INT y) {
  if (!m_bits || x < 0 || y < 0 || x >= BitmapWidth() || y >= BitmapHeight()) return nullptr;
  // Rows are stored bottom first. With a height of 4 and a stride of 8, pixel (2, 1) is at (4 - 1
  // - 1) x 8 + 2 = 18. Since x is checked against the width, padding bytes are not handed out.
  return m_bits + size_t(BitmapHeight() - 1 - y) * size_t(GetStride()) + size_t(x);
}

COLORREF CDIB::ColorOf(BYTE index) const {
  const RGBQUAD& q = m_header->bmiColors[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void CDIB::Fill(BYTE index) {
  if (m_bits) std::memset(m_bits, index, size_t(GetStride()) * size_t(BitmapHeight()));
}

void CDIB::CopyBits(CDIB& target, INT x, INT y, INT width, INT height, INT sourceX, INT sourceY,
                    INT transparent) const {
  if (width <= 0 || height <= 0) return;
  for (INT row = 0; row < height; ++row) {
    for (INT col = 0; col < width; ++col) {
      // Clipping is done pixel by pixel: a position outside either bitmap gives a null address and
      // is skipped.
      const BYTE* from = PixelAddress(sourceX + col, sourceY + row);
      BYTE* to = target.PixelAddress(x + col, y + row);
      if (!from || !to) continue;
      if (transparent != -1 && *from == BYTE(transparent)) continue;
      *to = *from;
    }
  }
}

void CDIB::Draw(CDC& dc, INT x, INT y) const {
  if (!m_bits) return;
  dc.StretchDIBits(x, y, BitmapWidth(), BitmapHeight(), 0, 0, BitmapWidth(), BitmapHeight(), m_bits,
                   m_header.get(), DIB_RGB_COLORS, SRCCOPY);
}

BOOL CDIB::MapColors(const CPalette* palette) {
  if (!palette) return FALSE;
  PALETTEENTRY entries[256];
  // Entries past the number the palette returns keep their old colours, yet the count below is set
  // to 256 regardless.
  const UINT n = palette->GetPaletteEntries(0, 256, entries);
  for (UINT i = 0; i < n; ++i) {
    RGBQUAD& q = m_header->bmiColors[i];
    q.rgbRed = entries[i].peRed;
    q.rgbGreen = entries[i].peGreen;
    q.rgbBlue = entries[i].peBlue;
    q.rgbReserved = 0;
  }
  m_header->bmiHeader.biClrUsed = 256;
  return TRUE;
}

// Everything is read into locals and checked first; the members change only at the end. Offsets
// count from the file's position on entry, so a picture may follow other data in the same file.
BOOL CDIB::LoadFile(CFile& file) {
  ULONGLONG start = 0, length = 0;
  try {
    start = file.GetPosition();
    length = file.GetLength();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // What the file holds from here on: the header's own file size is no bound.
  const ULONGLONG bytesLeft = length > start ? length - start : 0;
  BYTE fileHeader[kFileHeaderSize];
  if (!ReadExactly(file, fileHeader, kFileHeaderSize) || GetLE16(fileHeader) != kBitmapMark) return FALSE;
  const DWORD fileSize = GetLE32(fileHeader + 2);
  const DWORD bitsOffset = GetLE32(fileHeader + 10);

  BYTE info[kInfoHeaderSize] = {};
  if (!ReadExactly(file, info, kInfoHeaderSize) && GetLE32(info) != kCoreHeaderSize) return FALSE;
  auto header = std::make_unique<BITMAPINFO>();
  BITMAPINFOHEADER& h = header->bmiHeader;
  bool core = false;
  const DWORD infoSize = GetLE32(info);
  if (infoSize == kInfoHeaderSize) {
    if (!hmi::gdi::ReadBitmapInfoHeader(info, kInfoHeaderSize, h)) return FALSE;
  } else if (infoSize == kCoreHeaderSize) {
    // The old-style header: 16-bit width and height, planes, bit count.
    core = true;
    h.biWidth = GetLE16(info + 4);
    h.biHeight = GetLE16(info + 6);
    h.biPlanes = GetLE16(info + 8);
    h.biBitCount = GetLE16(info + 10);
    h.biCompression = BI_RGB;
  } else {
    return FALSE;
  }
  // Every user of the pixels takes them as one byte each, rows bottom first.
  if (h.biBitCount != 8 || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight < 1 ||
      h.biWidth > kMaxBitmapSide || h.biHeight > kMaxBitmapSide)
    return FALSE;
  const DWORD colours = h.biClrUsed ? h.biClrUsed : 256;
  if (colours > 256) return FALSE;
  const DWORD entrySize = core ? 3 : 4;
  // The pixels may not start before the colour table ends. With 256 colours that is 14 + 40 + 1024
  // = 1078 bytes, or 14 + 12 + 768 = 794 with the old-style header.
  const DWORD headerEnd = kFileHeaderSize + infoSize + colours * entrySize;
  const size_t stride = size_t((h.biWidth + 3) & ~3);
  // The side limit keeps this at 16384 x 16384 = 268435456 at most, which fits the UINT count of
  // the read below.
  const size_t pixelBytes = stride * size_t(h.biHeight);
  // The order of the tests matters: the subtraction is reached only when fileSize is at least
  // bitsOffset, so it cannot wrap around.
  if (bitsOffset < headerEnd || fileSize < bitsOffset || fileSize - bitsOffset < pixelBytes) return FALSE;
  // Checked before anything is allocated: a short file claiming a large
  // picture is refused at once.
  if (bitsOffset > bytesLeft || bytesLeft - bitsOffset < pixelBytes) return FALSE;

  try {
    // The read above took 40 bytes even for a 12-byte header, so the position is set again to
    // where the table starts.
    file.Seek(LONGLONG(start + kFileHeaderSize + infoSize), CFile::begin);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  std::vector<BYTE> table(colours * entrySize);
  if (!ReadExactly(file, table.data(), UINT(table.size()))) return FALSE;
  for (DWORD i = 0; i < colours; ++i) {
    const BYTE* e = table.data() + i * entrySize;
    // The file stores blue, green, red, which is also the field order of RGBQUAD; old-style
    // entries have no fourth byte.
    header->bmiColors[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  std::vector<BYTE> pixels(pixelBytes);
  try {
    file.Seek(LONGLONG(start + bitsOffset), CFile::begin);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (!ReadExactly(file, pixels.data(), UINT(pixels.size()))) return FALSE;

  m_header = std::move(header);
  m_owned = std::move(pixels);
  // Taken after the move, so that it points into the buffer this bitmap now owns.
  m_bits = m_owned.data();
  m_ownsBits = TRUE;
  return TRUE;
}

// Writes a full table of 256 entries whatever the colour count, so the pixels start at byte 1078.
// A 16 x 16 bitmap makes a file of 256 + 1078 = 1334 bytes.
BOOL CDIB::SaveFile(CFile& file) const {
  const DWORD pixelBytes = DWORD(GetStride()) * DWORD(BitmapHeight());
  BYTE head[kSavedBitsOffset] = {};
  PutLE16(head, kBitmapMark);
  PutLE32(head + 2, pixelBytes + kSavedBitsOffset);
  PutLE32(head + 10, kSavedBitsOffset);
  hmi::gdi::WriteBitmapInfoHeader(m_header->bmiHeader, head + kFileHeaderSize);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = m_header->bmiColors[i];
    BYTE* e = head + kFileHeaderSize + 40 + 4 * i;
    e[0] = q.rgbBlue;
    e[1] = q.rgbGreen;
    e[2] = q.rgbRed;
    e[3] = 0;
  }
  try {
    file.Write(head, sizeof head);
    if (m_bits) file.Write(m_bits, pixelBytes);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDIB::LoadPath(LPCTSTR path) {
  const CString name = AskPath(path, TRUE);
  if (name.IsEmpty()) return FALSE;
  CFile file;
  if (!file.Open(name, CFile::modeRead)) {
    AfxMessageBox("Failed to open file");
    return FALSE;
  }
  if (!LoadFile(file)) {
    AfxMessageBox("Failed to load file");
    return FALSE;
  }
  return TRUE;
}

BOOL CDIB::SavePath(LPCTSTR path) const {
  const CString name = AskPath(path, FALSE);
  if (name.IsEmpty()) return FALSE;
  // Written beside the file, which it replaces only once whole.
  if (!hmi::WriteReplacingFile(hmi::ResolvePath(static_cast<LPCTSTR>(name)),
                               [this](CFile& file) { return SaveFile(file) != FALSE; })) {
    AfxMessageBox("Failed to save file");
    return FALSE;
  }
  return TRUE;
}

void CDIB::Serialize(CArchive& ar) {
  // Reads and writes the archive's underlying file directly instead of using the archive's own
  // operators. A failure becomes an archive exception, because Serialize has no return value.
  CFile* file = ar.GetFile();
  if (!file) return;
  if (ar.IsStoring()) {
    if (!SaveFile(*file)) AfxThrowArchiveException(CArchiveException::genericException);
  } else if (!LoadFile(*file)) {
    AfxThrowArchiveException(CArchiveException::badIndex);
  }
}

BOOL CDIBPalette::Create(const CDIB& bitmap) {
  const INT colours = std::min(bitmap.GetColourCount(), 256);
  // A bitmap with more than 8 bits per pixel and no colour count gives 0 here; the palette held so
  // far is then kept.
  if (colours <= 0) return FALSE;
  LOGPALETTE palette;
  // The version number Windows expects in a LOGPALETTE.
  palette.palVersion = 0x300;
  palette.palNumEntries = WORD(colours);
  for (INT i = 0; i < colours; ++i) {
    const RGBQUAD& q = bitmap.Info().bmiColors[i];
    palette.palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  DeleteObject();
  return CreatePalette(&palette);
}

}  // namespace hmi::shell
