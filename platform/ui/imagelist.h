// A list of equal-sized small pictures that tree and tab controls draw
// beside their items, by index. Pictures come from icon resources (their
// transparent pixels stay transparent) or from a picture resource cut into
// tiles, whose mask colour becomes transparent.
#pragma once

#include <QImage>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/sysmenu.h"

class CImageList {
 public:
  BOOL Create(int cx, int cy);
  // The tiles of picture nBitmapID, cx pixels wide and as high as the
  // picture, left to right; pixels of crMask show through. nGrow is kept
  // for the callers' sake (the list grows as needed).
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  // The icon's picture at the list's size; its index, or -1.
  int Add(HICON icon);
  int GetImageCount() const { return int(m_images.size()); }
  // Image `index`; a null image for an index outside the list.
  QImage Image(int index) const;
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }

 private:
  int m_cx = 0;
  int m_cy = 0;
  std::vector<QImage> m_images;
};
