// The emulator's 8-bit bitmap: a bitmap header with a 256-entry colour table
// and pixel rows bottom row first, each padded to 4 bytes. It is created at the
// panel's screen size with the panel model's palette.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdidefs.h"

class CDC;

namespace hmi::shell {

// The colour table of a panel model: grey models 2 and 4 show four greys,
// every other model the 256 colours (each 4-bit component n as n x 16 + 8).
void FillPanelColorTable(WORD model, RGBQUAD (&table)[256]);

class CDIB {
 public:
  CDIB();  // 16 x 16
  // Width and height at least 1; the colour table of `model`; every pixel 128.
  BOOL Create(INT width, INT height, WORD model = 0);
  INT GetWidth() const { return m_info.bmiHeader.biWidth; }
  INT GetHeight() const { return m_info.bmiHeader.biHeight; }
  INT GetStride() const { return (GetWidth() + 3) & ~3; }
  // nullptr outside the bitmap.
  BYTE* PixelAddress(INT x, INT y);
  const BYTE* PixelAddress(INT x, INT y) const { return const_cast<CDIB*>(this)->PixelAddress(x, y); }
  BYTE* Bits() { return m_bits.data(); }
  const BITMAPINFO& Info() const { return m_info; }
  COLORREF ColorOf(BYTE index) const;
  // Copies a rectangle to (x, y) of the target, skipping bytes equal to
  // `transparent` (-1 copies every byte). Clipped to both bitmaps.
  void CopyBits(CDIB& target, INT x, INT y, INT width, INT height, INT sourceX, INT sourceY,
                INT transparent) const;
  // Draws the whole bitmap unscaled at (x, y) with its own colours.
  void Draw(CDC& dc, INT x, INT y) const;
  void Fill(BYTE index);

 private:
  BITMAPINFO m_info{};
  std::vector<BYTE> m_bits;
};

}  // namespace hmi::shell
