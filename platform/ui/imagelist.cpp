#include "platform/ui/imagelist.h"

#include "platform/ui/icon.h"

BOOL CImageList::Create(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_cx = cx;
  m_cy = cy;
  m_images.clear();
  return TRUE;
}

int CImageList::Add(HICON icon) {
  QImage image = hmi::ui::IconImage(icon);
  if (image.isNull() || m_cx <= 0) return -1;
  if (image.width() != m_cx || image.height() != m_cy) image = image.scaled(m_cx, m_cy);
  m_images.push_back(image);
  return int(m_images.size()) - 1;
}

QImage CImageList::Image(int index) const {
  return index >= 0 && index < int(m_images.size()) ? m_images[size_t(index)] : QImage();
}
