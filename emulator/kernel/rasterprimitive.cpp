// Drawing a primitive record by kind, and the whiteboard's pen strokes.
#include <algorithm>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"

// Draws primitive records and freehand pen strokes through the raster's span and line routines. A
// record's kind picks the drawing routine, after the scratch pool has been reset and the window
// number passed through DrawTargetWindow. Strokes take no record: they turn the pattern fill off,
// draw blocks or spans straight into the given window, and ask for a screen refresh after each
// piece.
INT DrawPrimitive(INT window, PrimitiveRecord* record, INT mode, INT scale) {
  PoolReset(POOL_SCRATCH);
  window = DrawTargetWindow(window, FALSE);
  switch (record->bKind) {
    case PRIM_LINE: DrawStyledLine(window, record, mode, 0); break;
    case PRIM_RECTANGLE: DrawRectangle(window, record); break;
    case PRIM_ELLIPSE:
    case PRIM_ARC:
    case PRIM_LOWER_ARC: DrawEllipsePrimitive(window, record, mode); break;
    case PRIM_POLYGON: DrawPolygonPrimitive(window, record, mode, scale); break;
    default: break;
  }
  return 1;
}

namespace {

// Both hooks are optional. The area is reported before the refresh, so the refresh can already
// take it into account.
void ShowArea(INT window, INT left, INT top, INT right, INT bottom) {
  if (g_stKernelServices.pfnInvalidateArea) g_stKernelServices.pfnInvalidateArea(window, left, top, right, bottom);
  if (g_stKernelServices.pfnRefreshScreen) g_stKernelServices.pfnRefreshScreen();
}

void FillBlock(INT window, INT left, INT top, INT right, INT bottom, BYTE colour) {
  for (INT y = top; y <= bottom; ++y) DrawHorizontalSpan(window, left, y, right - left + 1, colour);
  ShowArea(window, left, top, right, bottom);
}

struct StrokePen {
  INT nWindow;
  BYTE bColour;
  INT nBefore;  // block pixels up and left of the point
  INT nAfter;   // block pixels down and right of it
};

}  // namespace

// The fill pattern is switched off first and is not switched on again here, even when the pen
// value draws nothing.
void DrawPenStroke(INT window, INT x1, INT y1, INT x2, INT y2, BYTE colour, INT pen) {
  PatternFillOff();
  const INT left = std::min(x1, x2), right = std::max(x1, x2);
  const INT top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Pen 20 draws the outline of the box spanned by the two points. It has to be tested before the
  // range check below, which would reject it.
  if (pen == 20) {
    DrawHorizontalSpan(window, left, top, right - left + 1, colour);
    ShowArea(window, left, top, right, top);
    DrawVerticalSpan(window, left, top, bottom - top + 1, colour);
    ShowArea(window, left, top, left, bottom);
    DrawHorizontalSpan(window, left, bottom, right - left + 1, colour);
    ShowArea(window, left, bottom, right, bottom);
    DrawVerticalSpan(window, right, top, bottom - top + 1, colour);
    ShowArea(window, right, top, right, bottom);
    return;
  }
  if (pen < 0 || pen > 2) return;
  // Pen 0 is one pixel, pen 1 grows up and left, pen 2 grows both ways.
  const INT before = pen >= 1 ? 1 : 0;
  const INT after = pen == 2 ? 1 : 0;
  if (x1 == x2) {
    // Across the stroke the block grows by `before` and `after`, along it by `pen` at the far end.
    // Pen 2 at x 10 from y 5 to 8 fills columns 9 to 11 and rows 5 to 10.
    FillBlock(window, x1 - before, top, x1 + after, bottom + pen, colour);
    return;
  }
  if (y1 == y2) {
    FillBlock(window, left, y1 - before, right + pen, y1 + after, colour);
    return;
  }
  StrokePen stroke{window, colour, before, after};
  // A slanted stroke stamps one block per point, so neighbouring blocks overlap and the screen is
  // refreshed at every point. The local `stroke` can be passed by address because WalkLine has
  // finished with it on return.
  WalkLine(x1, y1, x2, y2, [](INT x, INT y, void* context) {
    const auto* s = static_cast<const StrokePen*>(context);
    FillBlock(s->nWindow, x - s->nBefore, y - s->nBefore, x + s->nAfter, y + s->nAfter, s->bColour);
  }, &stroke);
}
