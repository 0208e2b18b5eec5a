// Polygon fills: a fast fill for convex polygons (scan lines of one span) and
// an edge-table fill for any polygon, both leaving out the right boundary and
// the bottom row so neighbouring polygons do not overlap.
#include <algorithm>
#include <cstdlib>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"
#include "platform/base/bytes.h"

namespace {

// Both ends are inclusive pixels, so an end one below the start is an empty span.
struct SpanPair {
  INT nXStart;
  INT nXEnd;
};

// Entry 0 belongs to screen row nFirstY and the following entries to the rows below it. The spans
// live in the scratch pool.
struct SpanList {
  INT nFirstY;
  INT nLength;
  SpanPair* pSpans;
};

// Stores one x per scan line of the edge (x1, y1)-(x2, y2) into the list from
// *line on; a non-convex list can ask for more lines than exist, which are dropped.
void ScanConvexEdge(INT x1, INT y1, INT x2, INT y2, bool setStart, bool skipFirst, const SpanList& list,
                    INT* line) {
  const INT height = y2 - y1;
  // Horizontal edges store nothing and leave *line alone; the edges joined to them supply the
  // rows.
  if (height <= 0) return;
  const INT deltaX = x2 - x1;
  const INT advance = deltaX > 0 ? 1 : -1;
  const INT width = std::abs(deltaX);
  INT x = x1;
  INT wholeMove = 0, errorAdvance = width;
  // A shallow edge moves several pixels per row, split into a whole part and a remainder that
  // feeds the error term.
  if (width != 0 && width != height && height <= width) {
    wholeMove = (width / height) * advance;
    errorAdvance = width % height;
  }
  // The two starting values make x round up in both directions. With height 3, a deltaX of 7 gives
  // offsets 0, 3, 5 and a deltaX of -7 gives 0, -2, -4.
  INT error = deltaX >= 0 ? 0 : 1 - height;
  auto step = [&] {
    if (width == 0) return;
    if (width == height) {
      x += advance;
      return;
    }
    x += wholeMove;
    error += errorAdvance;
    if (error > 0) {
      x += advance;
      error -= height;
    }
  };
  if (skipFirst) step();
  // The row of y2 is left to the next edge in the chain, so a shared vertex is stored once.
  for (INT i = height - (skipFirst ? 1 : 0); i > 0; --i, ++*line) {
    if (*line >= 0 && *line < list.nLength) {
      if (setStart)
        list.pSpans[*line].nXStart = x;
      else
        list.pSpans[*line].nXEnd = x;
    }
    step();
  }
}

// An edge running downwards, linked into either the waiting list or the active list through the
// same pNext. nX is its position on the current row and nCount the rows it still covers.
struct EdgeEntry {
  EdgeEntry* pNext;
  INT nX;
  INT nStartY;
  INT nWholePixelXMove;
  INT nXDirection;
  INT nErrorTerm;
  INT nErrorTermAdjUp;
  INT nErrorTermAdjDown;
  INT nCount;
};

}  // namespace

// Walks from the top of the polygon to its lowest vertex along both sides, storing span starts
// from one and span ends from the other, then draws a span per row. Either winding order works,
// because the left side is worked out from the coordinates.
void FillConvexPolygon(INT window, INT count, const VertexPoint* v, BYTE colour, INT xOffset, INT yOffset) {
  if (count <= 0) return;
  auto forward = [count](INT i) { return i + 1 >= count ? 0 : i + 1; };
  auto backward = [count](INT i) { return i - 1 < 0 ? count - 1 : i - 1; };
  INT minL = 0, maxIndex = 0;
  INT minY = v[0].nY, maxY = v[0].nY;
  for (INT i = 1; i < count; ++i) {
    if (v[i].nY < minY)
      minY = v[minL = i].nY;
    else if (v[i].nY > maxY)
      maxY = v[maxIndex = i].nY;
  }
  // A polygon without height has nothing to fill, and the searches below would not stop if every
  // vertex were on the top row.
  if (minY == maxY) return;

  // Finds both ends of the run of top vertices, even when it wraps past index 0. If vertices 0 and
  // 3 of four are on top, minR ends at 0 and minL at 3.
  INT minR = minL;
  while (v[minR].nY == minY) minR = forward(minR);
  minR = backward(minR);
  while (v[minL].nY == minY) minL = backward(minL);
  minL = forward(minL);

  INT leftDir = -1;
  const bool flatTop = v[minL].nX != v[minR].nX;
  if (flatTop) {
    if (v[minL].nX > v[minR].nX) {
      leftDir = 1;
      std::swap(minL, minR);
    }
  } else {
    const INT next = forward(minR), previous = backward(minL);
    const LONGLONG dxN = LONGLONG(v[next].nX) - v[minL].nX, dyN = LONGLONG(v[next].nY) - v[minL].nY;
    const LONGLONG dxP = LONGLONG(v[previous].nX) - v[minL].nX, dyP = LONGLONG(v[previous].nY) - v[minL].nY;
    // With a pointed top, the sign of the cross product tells which neighbour lies to the left.
    // For next (1, 1) and previous (-1, 1) relative to the top it is 2, so the backward chain
    // stays the left one.
    if (dxN * dyP - dyN * dxP < 0) {
      leftDir = 1;
      std::swap(minL, minR);
    }
  }

  // The bottom row is left out, and so is a pointed top, which has no width. From y = 10 to 14 a
  // flat top gives rows 10 to 13 and a pointed one rows 11 to 13.
  const LONGLONG lines = LONGLONG(maxY) - minY - 1 + (flatTop ? 1 : 0);
  if (lines <= 0) return;
  SpanList list{yOffset + minY + 1 - (flatTop ? 1 : 0), INT(lines), nullptr};
  list.pSpans = reinterpret_cast<SpanPair*>(
      PoolAllocAligned(POOL_SCRATCH, INT(lines * LONGLONG(sizeof(SpanPair))), alignof(SpanPair)));
  if (!list.pSpans) return;
  // Rows that no edge reaches keep a width of -1 - 0 + 1 = 0.
  for (INT i = 0; i < list.nLength; ++i) list.pSpans[i] = {0, -1};

  auto move = [&](INT i, INT dir) { return dir > 0 ? forward(i) : backward(i); };
  for (INT side = 0; side < 2; ++side) {
    const bool left = side == 0;
    const INT dir = left ? leftDir : -leftDir;
    // The right boundary is not part of the fill, so its last pixel is one to the left.
    const INT shift = left ? 0 : -1;
    INT previous = left ? minL : minR, current = previous;
    bool skipFirst = !flatTop;
    INT line = 0;
    do {
      current = move(current, dir);
      // The y values go in without yOffset because only the edge height matters there; nFirstY
      // already includes it.
      ScanConvexEdge(v[previous].nX + xOffset + shift, v[previous].nY, v[current].nX + xOffset + shift,
                     v[current].nY, left, skipFirst, list, &line);
      previous = current;
      skipFirst = false;
    } while (current != maxIndex);
  }
  for (INT i = 0; i < list.nLength; ++i) {
    const SpanPair& span = list.pSpans[i];
    DrawHorizontalSpan(window, span.nXStart, list.nFirstY + i, span.nXEnd - span.nXStart + 1, colour);
  }
}

// Fills by the even-odd rule: each row is drawn between pairs of crossings sorted by x, so concave
// and self-crossing outlines work. Edges wait in a list sorted by starting row and are active only
// for the rows they cover.
void FillGeneralPolygon(INT window, INT count, const VertexPoint* v, BYTE colour, INT xOffset, INT yOffset) {
  if (count < 3) return;
  auto* edges = reinterpret_cast<EdgeEntry*>(
      PoolAllocAligned(POOL_SCRATCH, count * INT(sizeof(EdgeEntry)), alignof(EdgeEntry)));
  if (!edges) return;

  EdgeEntry* global = nullptr;
  for (INT i = 0; i < count; ++i) {
    VertexPoint start = v[i == 0 ? count - 1 : i - 1];
    VertexPoint end = v[i];
    start.nX += xOffset; start.nY += yOffset;
    end.nX += xOffset; end.nY += yOffset;
    if (start.nY > end.nY) std::swap(start, end);
    const INT dy = end.nY - start.nY;
    // Horizontal edges are dropped, since the edges meeting at their ends already bound the rows.
    if (dy == 0) continue;
    const INT dx = end.nX - start.nX;
    const INT width = std::abs(dx);
    EdgeEntry& e = edges[i];
    e.nX = start.nX;
    e.nStartY = start.nY;
    e.nCount = dy;
    e.nXDirection = dx > 0 ? 1 : -1;
    // Uses the same rounding as ScanConvexEdge.
    e.nErrorTerm = dx >= 0 ? 0 : 1 - dy;
    e.nErrorTermAdjDown = dy;
    if (dy < width) {
      e.nWholePixelXMove = (width / dy) * e.nXDirection;
      e.nErrorTermAdjUp = width % dy;
    } else {
      e.nWholePixelXMove = 0;
      e.nErrorTermAdjUp = width;
    }
    EdgeEntry** link = &global;
    // Sorting by starting row, then x, lets the fill loop take new edges from the head of the
    // list.
    while (*link && ((*link)->nStartY < e.nStartY || ((*link)->nStartY == e.nStartY && (*link)->nX < e.nX)))
      link = &(*link)->pNext;
    e.pNext = *link;
    *link = &e;
  }
  if (!global) return;

  EdgeEntry* active = nullptr;
  for (INT y = global->nStartY; global || active; ++y) {
    while (global && global->nStartY == y) {
      EdgeEntry* e = global;
      global = global->pNext;
      EdgeEntry** link = &active;
      while (*link && (*link)->nX < e->nX) link = &(*link)->pNext;
      e->pNext = *link;
      *link = e;
    }
    // A closed outline crosses a row an even number of times, so the active edges pair up. The
    // pixel at the right edge's x is left out.
    for (const EdgeEntry* left = active; left && left->pNext; left = left->pNext->pNext)
      DrawHorizontalSpan(window, left->nX, y, left->pNext->nX - left->nX, colour);
    for (EdgeEntry** link = &active; *link;) {
      EdgeEntry* e = *link;
      // An edge leaves before its end row is drawn, which leaves out the bottom row and lets the
      // next edge take over at the shared vertex.
      if (--e->nCount == 0) {
        *link = e->pNext;
        // *link already holds the following edge, so link must not advance.
        continue;
      }
      e->nX += e->nWholePixelXMove;
      e->nErrorTerm += e->nErrorTermAdjUp;
      // For dx = 5 and dy = 2 the whole move is 2 and the remainder 1, so the second row is at
      // offset 3, which is 2.5 rounded up.
      if (e->nErrorTerm > 0) {
        e->nX += e->nXDirection;
        e->nErrorTerm -= e->nErrorTermAdjDown;
      }
      link = &e->pNext;
    }
    // Crossing edges swap order; a bubble pass restores it.
    for (bool swapped = true; swapped;) {
      // Both the pairing and the insertion of new edges on the next row need the list sorted by x.
      swapped = false;
      for (EdgeEntry** link = &active; *link && (*link)->pNext; link = &(*link)->pNext) {
        EdgeEntry* a = *link;
        EdgeEntry* b = a->pNext;
        if (a->nX > b->nX) {
          a->pNext = b->pNext;
          b->pNext = a;
          *link = b;
          swapped = true;
        }
      }
    }
  }
}

// Shape 0 takes the convex fill and any other value the general one. The result is 1 even if
// nothing was drawn.
INT DrawPolygon(INT window, INT count, const VertexPoint* vertices, BYTE colour, INT shape, INT xOffset,
                INT yOffset) {
  window = DrawTargetWindow(window, FALSE);
  if (shape == 0)
    FillConvexPolygon(window, count, vertices, colour, xOffset, yOffset);
  else
    FillGeneralPolygon(window, count, vertices, colour, xOffset, yOffset);
  return 1;
}

// Reads the points from a resource item, fits them to stRect when scale is set, then draws the
// fill and the outline over it.
void DrawPolygonPrimitive(INT window, PrimitiveRecord* r, INT mode, INT scale) {
  ApplyFillPattern(r->bFillColour, r->bPatternColour, r->bPattern);
  std::span<const BYTE> list;
  if (g_stKernelServices.pfnGetResourceItem) list = g_stKernelServices.pfnGetResourceItem(INT(r->dwQuadrantOrPoints));
  // The count byte may claim more points than the item holds; read only those there.
  INT count = list.size() >= 2 ? list[1] : 0;
  // The inner minimum keeps the unsigned subtraction from wrapping on items shorter than two
  // bytes. An item of 13 bytes claiming 5 points yields (13 - 2) / 4 = 2.
  count = std::min<INT>(count, INT((list.size() - std::min<size_t>(list.size(), 2)) / 4));
  if (count == 0) return;
  // A design smaller than 2 x 2 has nothing to scale from.
  if (scale && (r->nPx1 < 2 || r->nPy1 < 2)) return;
  auto* points = reinterpret_cast<VertexPoint*>(
      PoolAllocAligned(POOL_SCRATCH, count * INT(sizeof(VertexPoint)), alignof(VertexPoint)));
  if (!points) return;
  const KernelRect& box = r->stRect;
  for (INT i = 0; i < count; ++i) {
    LONGLONG x = hmi::GetLE16(list.data() + 2 + 4 * i);
    LONGLONG y = hmi::GetLE16(list.data() + 4 + 4 * i);
    if (scale) {
      // When scaling, nPx1 and nPy1 hold the design size, so 0 to nPx1 - 1 maps onto the box from
      // left to right. With nPx1 = 101 and a box from 10 to 210, x = 50 becomes 200 * 50 / 100 +
      // 10 = 110.
      x = (LONGLONG(box.nRight) - box.nLeft) * x / (r->nPx1 - 1) + box.nLeft;
      y = (LONGLONG(box.nBottom) - box.nTop) * y / (r->nPy1 - 1) + box.nTop;
    }
    points[i] = {INT(x), INT(y)};
  }
  if (!IsOutlineOnly() && r->bPattern != kPatternNone) FillGeneralPolygon(window, count, points, r->bFillColour, 0, 0);
  PatternFillOff();
  // Changes DrawStyledLine makes to the width, style or bounds stay in this copy and do not reach
  // r.
  PrimitiveRecord edge = *r;
  edge.bKind = PRIM_LINE;
  for (INT i = 0; i < count; ++i) {
    // The last edge returns to the first point and is drawn with its own mode instead of the
    // caller's.
    const bool closing = i == count - 1;
    const VertexPoint& a = points[i];
    const VertexPoint& b = points[closing ? 0 : i + 1];
    edge.nPx1 = a.nX;
    edge.nPy1 = a.nY;
    edge.nPx2 = b.nX;
    edge.nPy2 = b.nY;
    DrawStyledLine(window, &edge, closing ? kDrawClosingEdge : mode, 0);
  }
}
