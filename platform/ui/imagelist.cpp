/*
 * Keeps the pictures as separate images whose position in the vector is their index; Create sets
 * the size and must come before Add.
 */
#include "platform/ui/imagelist.h"

#include "platform/gdi/picture.h"
#include "platform/ui/icon.h"

BOOL CImageList::Create(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_cx = cx;
  m_cy = cy;
  // Earlier indexes end here; a refused size leaves the old list as it was.
  m_images.clear();
  return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask) {
  const QImage strip = hmi::gdi::FindPicture(nBitmapID);
  if (strip.isNull() || cx <= 0 || strip.width() < cx || !Create(cx, strip.height())) return FALSE;
  const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
  // A remainder narrower than cx is dropped: a 50-pixel strip with cx 16 gives tiles at 0, 16 and
  // 32.
  for (int left = 0; left + cx <= strip.width(); left += cx) {
    QImage tile = strip.copy(left, 0, cx, strip.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
      for (int x = 0; x < tile.width(); ++x)
        if ((row[x] | 0xFF000000u) == mask) row[x] = 0;
    }
    m_images.push_back(tile);
  }
  return TRUE;
}

int CImageList::Add(HICON icon) {
  QImage image = hmi::ui::IconImage(icon);
  if (image.isNull() || m_cx <= 0) return -1;
  // Stretched to the list's size without keeping its proportions.
  if (image.width() != m_cx || image.height() != m_cy) image = image.scaled(m_cx, m_cy);
  m_images.push_back(image);
  return int(m_images.size()) - 1;
}

QImage CImageList::Image(int index) const {
  return index >= 0 && index < int(m_images.size()) ? m_images[size_t(index)] : QImage();
}
