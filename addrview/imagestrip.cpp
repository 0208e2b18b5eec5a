/*
 * Cuts one image out of a strip bitmap and paints it without its pure green pixels. A one-bit mask
 * made from the image first clears the image's shape in the target, then the image is added with
 * OR.
 */
#include "addrview/imagestrip.h"

#include <algorithm>

#include "addrview/listcolors.h"
#include "platform/gdi/cdc.h"

using namespace hmi::adlon;

CRect CImageStrip::GetImageRect(int index) const {
  return CRect(index * m_width, m_row * m_height, (index + 1) * m_width, (m_row + 1) * m_height);
}

void CImageStrip::DrawTransparent(int index, CDC* pDC, int x, int y, int width) {
  if (!m_bitmap.GetSafeHandle() || index < 0) return;
  const int w = std::min(width, m_width);
  const int h = m_height;
  if (w <= 0 || h <= 0) return;
  const CRect source = GetImageRect(index);

  CDC stripDC, imageDC, maskDC;
  stripDC.CreateCompatibleDC(pDC);
  imageDC.CreateCompatibleDC(pDC);
  maskDC.CreateCompatibleDC(nullptr);
  CBitmap* oldStrip = stripDC.SelectObject(&m_bitmap);
  CBitmap image;
  image.CreateCompatibleBitmap(pDC, w, h);
  CBitmap* oldImage = imageDC.SelectObject(&image);
  imageDC.BitBlt(0, 0, w, h, &stripDC, source.left, source.top, SRCCOPY);
  CBitmap mask;
  mask.CreateBitmap(w, h, 1, 1, nullptr);
  CBitmap* oldMask = maskDC.SelectObject(&mask);
  // Set in the mask where the image is pure green.
  imageDC.SetBkColor(kColorTransparent);
  // Copying colour to monochrome gives 1 where a pixel equals the source's background colour, so
  // green becomes 1 and the rest 0.
  maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);
  // Clear those pixels in the image.
  imageDC.SetBkColor(0x000000);
  imageDC.SetTextColor(0xFFFFFF);
  imageDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
  // Keep the target under them, then add the image.
  const COLORREF oldBack = pDC->SetBkColor(0xFFFFFF);
  const COLORREF oldText = pDC->SetTextColor(0x000000);
  // Bits of 1 expand to white and keep the target, while bits of 0 expand to black and clear it
  // for the OR.
  pDC->BitBlt(x, y, w, h, &maskDC, 0, 0, SRCAND);
  pDC->BitBlt(x, y, w, h, &imageDC, 0, 0, SRCPAINT);
  pDC->SetBkColor(oldBack);
  pDC->SetTextColor(oldText);
  // Locals are destroyed in reverse order, the bitmaps before their DCs, so each bitmap must be
  // deselected first.
  maskDC.SelectObject(oldMask);
  imageDC.SelectObject(oldImage);
  stripDC.SelectObject(oldStrip);
}
