// The state of the font document that its view draws and paints with: modes,
// the page of glyph cells, the selection and the painter's last position.
#pragma once

#include "platform/base/types.h"

enum FontViewMode { kViewEdit = 0, kViewOverview1 = 1, kViewOverview4 = 4 };
enum FontPaintMode { kPaintToggle = 0, kPaintOn = 1, kPaintOff = 2, kPaintNone = 3 };

struct FontLayout {
  int viewMode = kViewEdit;
  int paintMode = kPaintNone;
  int glyphCount = 0;
  int pageLeft = 0, pageTop = 0, pageRight = 0, pageBottom = 0;
  int cellWidth = 0, cellHeight = 0;
  int columns = 0, rows = 0;
  int selectedColumn = -1, selectedRow = -1, selectedGlyph = -1;
  int visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;  // kept by the view
  int editX = 0, editY = 0, editRight = 0, editBottom = 0;  // enlarged glyph within its cell
  int lastMouseX = -1, lastMouseY = -1;
  int lastPaintedByte = -1, lastPaintedBit = 0;
  int overviewX = 0, overviewY = 0, overviewRight = 0, overviewBottom = 0;
  int glyphHeight = 0, glyphWidth = 0;
  int totalGlyphBytes = 0;
  int pixelHeight = 8, pixelWidth = 8;  // one enlarged pixel
  BOOL copyFilled = FALSE;
};
