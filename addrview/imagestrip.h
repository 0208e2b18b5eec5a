// A strip of equal-sized small images in one bitmap: image i of row r lies
// at x from i x width, y from r x height. Drawn with pure green transparent.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/cbitmap.h"

class CDC;

class CImageStrip {
 public:
  CImageStrip(int width, int height, int row = 0) : m_width(width), m_height(height), m_row(row) {}
  BOOL LoadBitmap(UINT nIDResource) { return m_bitmap.LoadBitmap(nIDResource); }
  CBitmap& Bitmap() { return m_bitmap; }

  CRect GetImageRect(int index) const;
  int GetImageWidth() const { return m_width; }
  int GetImageHeight() const { return m_height; }
  // Image index at (x, y), at most width pixels of it, pure green left out.
  void DrawTransparent(int index, CDC* pDC, int x, int y, int width);

 private:
  int m_width;
  int m_height;
  int m_row;
  CBitmap m_bitmap;
};
