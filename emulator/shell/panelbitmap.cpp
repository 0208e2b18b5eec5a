#include "emulator/shell/panelbitmap.h"

#include <algorithm>
#include <cstring>

#include "editor/model/colorpalette.h"
#include "platform/gdi/cdc.h"

namespace hmi::shell {

void FillPanelColorTable(WORD model, RGBQUAD (&table)[256]) {
  const bool grey = hmi::palette::IsGreyModel(model);
  for (size_t i = 0; i < 256; ++i) {
    RGBQUAD& q = table[i];
    if (grey) {
      const BYTE v = hmi::palette::kGreyLevelValues[hmi::palette::kGreyLevels[i]];
      q.rgbRed = q.rgbGreen = q.rgbBlue = v;
    } else {
      const WORD code = hmi::palette::kColorCodes[i];
      q.rgbRed = BYTE(((code >> 8) & 0xF) * 16 + 8);
      q.rgbGreen = BYTE(((code >> 4) & 0xF) * 16 + 8);
      q.rgbBlue = BYTE((code & 0xF) * 16 + 8);
    }
    q.rgbReserved = 0;
  }
}

CDIB::CDIB() { Create(16, 16); }

BOOL CDIB::Create(INT width, INT height, WORD model) {
  if (width < 1 || height < 1 || width > 0x4000 || height > 0x4000) return FALSE;
  m_info = BITMAPINFO{};
  m_info.bmiHeader.biWidth = width;
  m_info.bmiHeader.biHeight = height;
  m_info.bmiHeader.biBitCount = 8;
  FillPanelColorTable(model, m_info.bmiColors);
  m_bits.assign(size_t(GetStride()) * size_t(height), 0x80);
  return TRUE;
}

BYTE* CDIB::PixelAddress(INT x, INT y) {
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return nullptr;
  return m_bits.data() + size_t(GetHeight() - 1 - y) * size_t(GetStride()) + size_t(x);
}

COLORREF CDIB::ColorOf(BYTE index) const {
  const RGBQUAD& q = m_info.bmiColors[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void CDIB::Fill(BYTE index) { std::fill(m_bits.begin(), m_bits.end(), index); }

void CDIB::CopyBits(CDIB& target, INT x, INT y, INT width, INT height, INT sourceX, INT sourceY,
                    INT transparent) const {
  for (INT row = 0; row < height; ++row) {
    for (INT col = 0; col < width; ++col) {
      const BYTE* from = PixelAddress(sourceX + col, sourceY + row);
      BYTE* to = target.PixelAddress(x + col, y + row);
      if (!from || !to) continue;
      if (transparent != -1 && *from == BYTE(transparent)) continue;
      *to = *from;
    }
  }
}

void CDIB::Draw(CDC& dc, INT x, INT y) const {
  dc.StretchDIBits(x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), m_bits.data(), &m_info,
                   DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace hmi::shell
