// The emulator's 8-bit bitmap: a bitmap header with a 256-entry colour table
// and pixel rows bottom row first, each padded to 4 bytes. It is created at the
// panel's screen size with the panel model's palette, loads and saves ".bmp"
// files, and can wrap pixel memory that belongs to someone else.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/gdi/cpalette.h"
#include "platform/gdi/gdidefs.h"

class CArchive;
class CDC;
class CFile;

namespace hmi::shell {

// The colour table of a panel model: grey models 2 and 4 show four greys,
// every other model the 256 colours (each 4-bit component n as n x 16 + 8).
void FillPanelColorTable(WORD model, RGBQUAD (&table)[256]);

// The largest side a loaded picture may have.
inline constexpr INT kMaxBitmapSide = 0x4000;
// The size of a header block: the 40-byte header and 256 colour entries.
inline constexpr size_t kHeaderBlockSize = 40 + 256 * 4;

class CDIB : public CObject {
  DECLARE_SERIAL(CDIB)

 public:
  CDIB();  // 16 x 16
  ~CDIB() override;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  // Width and height at least 1; the colour table of the running project's
  // panel model (or of `model`); every pixel 128. FALSE keeps nothing.
  BOOL Create(INT width, INT height);
  BOOL Create(INT width, INT height, WORD model);
  // Takes a copy of the header with its colour table and uses `bits`
  // (rows of that header) without owning them.
  void Attach(const BITMAPINFO& header, BYTE* bits);

  void Serialize(CArchive& ar) override;
  // A File Open dialog asks for the path when it is empty; failures are
  // shown in a message box.
  virtual BOOL LoadPath(LPCTSTR path);
  // Reads a ".bmp" from the file's position; on any failure the bitmap
  // stays as it was. Only uncompressed 8-bit pictures bottom row first are
  // taken, of at most 256 colours, whose pixel rows are all in the file.
  virtual BOOL LoadFile(CFile& file);
  virtual BOOL SaveFile(CFile& file) const;
  virtual BOOL SavePath(LPCTSTR path) const;
  // Draws the whole bitmap unscaled at (x, y) with its own colours.
  virtual void Draw(CDC& dc, INT x, INT y) const;
  virtual INT GetWidth() const { return BitmapWidth(); }
  virtual INT GetHeight() const { return BitmapHeight(); }
  // The palette's first 256 entries become the colour table; the pixels
  // keep their indices. FALSE without a palette.
  virtual BOOL MapColors(const CPalette* palette);
  virtual CRect GetRect() const { return CRect(0, 0, GetWidth(), GetHeight()); }
  // Copies a rectangle to (x, y) of the target, skipping bytes equal to
  // `transparent` (-1 copies every byte). Clipped to both bitmaps.
  virtual void CopyBits(CDIB& target, INT x, INT y, INT width, INT height, INT sourceX, INT sourceY,
                        INT transparent) const;

  // The whole bitmap's size, also for a sprite that shows one cell of it.
  INT BitmapWidth() const { return m_header->bmiHeader.biWidth; }
  INT BitmapHeight() const { return m_header->bmiHeader.biHeight; }
  INT GetStride() const { return (BitmapWidth() + 3) & ~3; }
  // The header's colour count, else 2, 16 or 256 by the bits per pixel.
  INT GetColourCount() const;
  // nullptr outside the bitmap.
  BYTE* PixelAddress(INT x, INT y);
  const BYTE* PixelAddress(INT x, INT y) const { return const_cast<CDIB*>(this)->PixelAddress(x, y); }
  BYTE* Bits() { return m_bits; }
  BOOL OwnsBits() const { return m_ownsBits; }
  const BITMAPINFO& Info() const { return *m_header; }
  COLORREF ColorOf(BYTE index) const;
  void Fill(BYTE index);

 private:
  std::unique_ptr<BITMAPINFO> m_header;
  BYTE* m_bits = nullptr;
  std::vector<BYTE> m_owned;
  BOOL m_ownsBits = TRUE;
};

// A logical palette of a bitmap's colour table.
class CDIBPalette : public CPalette {
 public:
  // FALSE when the bitmap has no colours.
  BOOL Create(const CDIB& bitmap);
};

}  // namespace hmi::shell
