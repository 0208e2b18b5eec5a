// Styled and thick lines, and rectangles with their fill and border.
#include <algorithm>
#include <cstdlib>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/raster.h"

namespace {

// One dash cycle runs first dash, gap, second dash, gap, so the same gap is used twice in a
// period.
struct DashLengths {
  INT nFirst;   // t
  INT nGap;     // m
  INT nSecond;  // o
};

// Styles 1 to 4 grow with the width, while any other value gets a fixed 20, 10, 20 pattern. For
// style 3 and w = 2 the lengths are 18, 12 and 12, giving a period of 18 + 2 * 12 + 12 = 54. Style
// 0 is drawn solid by DrawStyledLine before it gets here.
DashLengths DashesFor(INT style, INT w) {
  switch (style) {
    case 1: return {3 * w, 3 * w, 3 * w};
    case 2: return {9 * w, 6 * w, 9 * w};
    case 3: return {9 * w, 6 * w, 6 * w};
    case 4: return {21 * w, 6 * w, 21 * w};
    default: return {20, 10, 20};
  }
}

// Whether v has gone beyond `end` moving in direction `delta`.
bool Passed(LONGLONG v, INT end, LONGLONG delta) {
  // Landing exactly on the end does not count as passed. An axis with delta 0 reports false, so on
  // a horizontal or vertical line the moving axis alone ends the dashes.
  return delta > 0 ? v > end : delta < 0 ? v < end : false;
}

void KeepRecordPattern(const PrimitiveRecord& r) {
  if (r.bPattern == 0 || r.bPattern == kPatternNone) {
    PatternFillOff();
    return;
  }
  // The pattern is applied again only when the current drawing state differs from the record.
  if (GetFillColor() != r.bFillColour || GetPatternColor() != r.bPatternColour || GetPatternIndex() != r.bPattern)
    ApplyFillPattern(r.bFillColour, r.bPatternColour, r.bPattern);
}

// The quadrilateral of one thick dash, filled with the convex fill.
void DrawThickDash(INT window, PrimitiveRecord* r, INT mode, INT side, INT sx, INT sy, INT ex, INT ey, INT ox,
                   INT oy) {
  const INT dx = r->nPx2 - r->nPx1;
  const INT dy = r->nPy2 - r->nPy1;
  const INT w = r->bWidth;
  const INT hx = ox / 2, hy = oy / 2;
  VertexPoint p[4];
  // Sides 0 to 3 are top, bottom, left and right, as numbered in DrawRectangle. The whole
  // thickness goes to the inner side of the edge. The + 1 terms make up for the convex fill
  // leaving out its right boundary and bottom row: for side 0 with oy = 3, rows sy to sy + 2 and
  // columns sx to ex are filled.
  if (mode == kDrawInsideEdge && side >= 0 && side <= 3) {
    switch (side) {
      case 0: p[0] = {sx, sy}; p[1] = {ex + 1, sy}; p[2] = {ex + 1, sy + oy}; p[3] = {sx, sy + oy}; break;
      case 1: p[0] = {sx, sy - oy + 1}; p[1] = {ex + 1, sy - oy + 1}; p[2] = {ex + 1, sy + 1}; p[3] = {sx, sy + 1}; break;
      case 2: p[0] = {sx + ox, sy}; p[1] = {sx + ox, ey + 1}; p[2] = {sx, ey + 1}; p[3] = {sx, sy}; break;
      default: p[0] = {sx + 1, sy}; p[1] = {sx + 1, ey + 1}; p[2] = {sx - ox + 1, ey + 1}; p[3] = {sx - ox + 1, sy}; break;
    }
  } else {
    // With y growing downwards, falling means both axes move the same way. Horizontal lines count
    // as falling and vertical ones do not, so each branch below handles one of the two straight
    // cases.
    const bool falling = dx != 0 && (dy == 0 || (dx > 0) == (dy > 0));
    const bool even = w % 2 == 0;
    if (!falling) {
      // An even width has no middle pixel, so the extra column goes to the right: a downward line
      // with w = 4 covers columns sx - 1 to sx + 2.
      if (even && (dy == 0 || dx == 0)) {
        p[0] = {sx + hx + 1, sy + hy}; p[1] = {ex + hx + 1, ey + hy + 1};
        p[2] = {ex - hx + 1, ey - hy + 1}; p[3] = {sx - hx + 1, sy - hy};
      } else if (w == 2 && ox == 1 && oy == 1) {
        // Offsets of 1 halve to 0, so the corners are written out instead of being derived from hx
        // and hy.
        p[0] = {sx + 2, sy + 1}; p[1] = {ex + 2, ey + 1}; p[2] = {ex, ey}; p[3] = {sx, sy};
      } else {
        const INT kx = ox - hx, ky = oy - hy;
        p[0] = {sx + kx, sy + ky}; p[1] = {ex + kx, ey + ky + 1};
        p[2] = {ex - hx, ey - hy + 1}; p[3] = {sx - hx, sy - hy};
      }
    } else {
      if (even && dy == 0) {
        p[0] = {sx - hx, sy + hy + 1}; p[1] = {ex - hx + 1, ey + hy + 1};
        p[2] = {ex + hx + 1, ey - hy + 1}; p[3] = {sx + hx, sy - hy + 1};
      } else if (w == 2 && ox == 1 && oy == 1) {
        p[0] = {sx, sy + 2}; p[1] = {ex, ey + 2}; p[2] = {ex + 1, ey}; p[3] = {sx + 1, sy};
      } else {
        const INT kx = hx - ox, ky = oy - hy;
        p[0] = {sx + kx, sy + ky}; p[1] = {ex + kx + 1, ey + ky};
        p[2] = {ex + hx + 1, ey - hy}; p[3] = {sx + hx, sy - hy};
      }
    }
  }
  if (mode == kDrawStoreBounds) {
    KernelRect bounds{p[0].nX, p[0].nY, p[0].nX, p[0].nY};
    for (const VertexPoint& v : p) {
      bounds.nLeft = std::min(bounds.nLeft, v.nX);
      bounds.nTop = std::min(bounds.nTop, v.nY);
      bounds.nRight = std::max(bounds.nRight, v.nX);
      bounds.nBottom = std::max(bounds.nBottom, v.nY);
    }
    r->stRect = bounds;
  }
  FillConvexPolygon(window, 4, p, r->bLineColour, 0, 0);
}

}  // namespace

// Draws the line as one solid dash or as a run of dashes cut off at the end point. The record is
// also written to: a zero width is replaced, and kDrawStoreBounds updates stRect.
void DrawStyledLine(INT window, PrimitiveRecord* r, INT mode, INT side) {
  KeepRecordPattern(*r);
  // A single point draws nothing, which also keeps length above zero for the divisions below.
  if (r->nPx1 == r->nPx2 && r->nPy1 == r->nPy2) return;
  if (r->bWidth == 0) {
    r->bWidth = 1;
    r->bStyle = 1;
  }
  const INT w = r->bWidth;
  if (mode == kDrawStoreBounds && w == 1)
    r->stRect = {std::min(r->nPx1, r->nPx2), std::min(r->nPy1, r->nPy2), std::max(r->nPx1, r->nPx2),
                 std::max(r->nPy1, r->nPy2)};

  const LONGLONG dx = LONGLONG(r->nPx2) - r->nPx1;
  const LONGLONG dy = LONGLONG(r->nPy2) - r->nPy1;
  const LONGLONG length = IntSqrt(dx * dx + dy * dy);
  // The thickness is measured at right angles to the line, so the x offset comes from dy and the y
  // offset from dx, both rounded to nearest. For dx = 30, dy = 40 and w = 5, length is 50, ox =
  // (25 + 200) / 50 = 4 and oy = (25 + 150) / 50 = 3.
  const INT ox = INT((length / 2 + w * std::llabs(dy)) / length);
  const INT oy = INT((length / 2 + w * std::llabs(dx)) / length);

  auto drawDash = [&](INT sx, INT sy, INT ex, INT ey) {
    if (w == 1)
      DrawLine(window, sx, sy, ex, ey, r->bLineColour);
    else
      DrawThickDash(window, r, mode, side, sx, sy, ex, ey, ox, oy);
  };
  if (r->bStyle == 0) {
    drawDash(r->nPx1, r->nPy1, r->nPx2, r->nPy2);
    return;
  }

  const DashLengths dashes = DashesFor(r->bStyle, w);
  const LONGLONG period = LONGLONG(dashes.nFirst) + 2LL * dashes.nGap + dashes.nSecond;
  for (LONGLONG j = 0;; ++j) {
    for (INT which = 0; which < 2; ++which) {
      // Each start is computed from the origin of the line, so rounding does not build up from
      // dash to dash. A horizontal line from 0 to 25 with style 1 and width 1 has starts 0, 6, 12,
      // 18 and 24.
      const LONGLONG start = period * j + (which ? dashes.nFirst + dashes.nGap : 0);
      const LONGLONG dashLength = which ? dashes.nSecond : dashes.nFirst;
      const LONGLONG sx = r->nPx1 + start * dx / length;
      const LONGLONG sy = r->nPy1 + start * dy / length;
      if (Passed(sx, r->nPx2, dx) || Passed(sy, r->nPy2, dy)) return;
      LONGLONG ex = sx + dashLength * dx / length;
      LONGLONG ey = sy + dashLength * dy / length;
      const bool last = Passed(ex, r->nPx2, dx) || Passed(ey, r->nPy2, dy);
      // The dash that overshoots is cut to the exact end point; in the example above, 24 to 27
      // becomes 24 to 25.
      if (last) {
        ex = r->nPx2;
        ey = r->nPy2;
      }
      drawDash(INT(sx), INT(sy), INT(ex), INT(ey));
      if (last) return;
    }
  }
}

void DrawRectangle(INT window, PrimitiveRecord* record) {
  const INT left = std::min(record->nPx1, record->nPx2), right = std::max(record->nPx1, record->nPx2);
  const INT top = std::min(record->nPy1, record->nPy2), bottom = std::max(record->nPy1, record->nPy2);
  KernelRect inside;
  KernelRect pieces[4];
  // Only the fill uses the clipped rectangle. The border keeps the full coordinates, otherwise a
  // partly hidden rectangle would show an edge along the clip boundary.
  if (!(IntersectAndSplitRect(&inside, pieces, {left, top, right, bottom}, ClipRect()) & 1)) return;
  ApplyFillPattern(record->bFillColour, record->bPatternColour, record->bPattern);
  if (!IsOutlineOnly() && record->bPattern != kPatternNone) {
    for (INT y = inside.nTop; y <= inside.nBottom; ++y)
      DrawHorizontalSpan(window, inside.nLeft, y, inside.nRight - inside.nLeft + 1, record->bFillColour);
  }
  // In the width field this value means no border; the fill has already been drawn by now.
  if (record->bWidth == kPatternNone) return;
  // Working on a copy keeps the edge coordinates, and the width DrawStyledLine may replace, out of
  // the caller's record.
  PrimitiveRecord edge = *record;
  edge.bKind = PRIM_LINE;
  // Pattern 0 makes DrawStyledLine switch the pattern off, so the border is not drawn with the
  // fill's pattern.
  edge.bPattern = 0;
  // Edges run left to right or top to bottom, which the inside cases of DrawThickDash rely on when
  // they add 1 to the far end.
  const struct {
    INT x1, y1, x2, y2, side;
  } edges[] = {{left, top, right, top, 0}, {right, top, right, bottom, 3}, {left, bottom, right, bottom, 1},
               {left, top, left, bottom, 2}};
  for (const auto& e : edges) {
    edge.nPx1 = e.x1;
    edge.nPy1 = e.y1;
    edge.nPx2 = e.x2;
    edge.nPy2 = e.y2;
    DrawStyledLine(window, &edge, kDrawInsideEdge, e.side);
  }
}
