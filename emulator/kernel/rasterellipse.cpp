// Ellipses and quarter arcs: midpoint outlines, and fills and thick rings
// through an edge collector that gathers boundary points per row.
#include <algorithm>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/raster.h"

namespace {

constexpr INT kLeftSide = 0;
constexpr INT kRightSide = 1;
constexpr INT kWholeEllipse = -1;  // quadrant value for a full ellipse

struct EdgeNode {
  INT nX;
  INT nSide;
  EdgeNode* pNext;
};

struct EdgeRow {
  INT nCount;
  EdgeNode* pHead;
};

struct EdgeCollector {
  bool bEnabled = false;
  INT nFirstRow = 0;
  INT nRowCount = 0;
  INT nSide = kLeftSide;
  bool bSwapSides = false;  // inner ellipse of a ring
  EdgeRow* pRows = nullptr;
};
EdgeCollector g_stEdges;

void EdgeCollectBegin(INT firstRow, INT rowCount) {
  g_stEdges.nFirstRow = firstRow;
  g_stEdges.nRowCount = 0;
  g_stEdges.pRows = nullptr;
  if (!g_stEdges.bEnabled || rowCount <= 0) return;
  auto* rows = reinterpret_cast<EdgeRow*>(
      PoolAllocAligned(POOL_SCRATCH, INT(sizeof(EdgeRow)) * rowCount, alignof(EdgeRow)));
  if (!rows) return;
  for (INT i = 0; i < rowCount; ++i) rows[i] = {0, nullptr};
  g_stEdges.pRows = rows;
  g_stEdges.nRowCount = rowCount;
}

void EdgeCollectPoint(INT x, INT y, INT side) {
  const LONGLONG row = LONGLONG(y) - g_stEdges.nFirstRow;
  if (!g_stEdges.pRows || row < 0 || row >= g_stEdges.nRowCount) return;
  auto* node = reinterpret_cast<EdgeNode*>(PoolAllocAligned(POOL_SCRATCH, sizeof(EdgeNode), alignof(EdgeNode)));
  if (!node) return;
  node->nX = x;
  node->nSide = g_stEdges.bSwapSides ? 1 - side : side;
  EdgeRow& entry = g_stEdges.pRows[row];
  EdgeNode** link = &entry.pHead;
  while (*link && (*link)->nX <= x) link = &(*link)->pNext;
  node->pNext = *link;
  *link = node;
  ++entry.nCount;
}

void EdgeCollectFill(INT window, BYTE colour) {
  for (INT i = 0; i < g_stEdges.nRowCount; ++i) {
    for (const EdgeNode* p = g_stEdges.pRows[i].pHead; p && p->pNext; p = p->pNext) {
      const EdgeNode* q = p->pNext;
      if (p->nSide == kLeftSide && q->nSide == kRightSide && q->nX - p->nX > 1)
        DrawHorizontalSpan(window, p->nX + 1, g_stEdges.nFirstRow + i, q->nX - p->nX - 1, colour);
    }
  }
}

void EdgeCollectLine(INT window, INT x1, INT y1, INT x2, INT y2) {
  const INT width = WindowSurface(window).nStride;
  const INT height = GetScreenHeight();
  if ((x1 < 0 && x2 < 0) || (x1 >= width && x2 >= width) || (y1 < 0 && y2 < 0) || (y1 >= height && y2 >= height))
    return;
  if (y1 == y2) return;
  if (x1 == x2) {
    for (INT y = std::min(y1, y2); y <= std::max(y1, y2); ++y) EdgeCollectPoint(x1, y, g_stEdges.nSide);
    return;
  }
  WalkLine(x1, y1, x2, y2, [](INT x, INT y, void*) { EdgeCollectPoint(x, y, g_stEdges.nSide); }, nullptr);
}

struct EllipseTarget {
  INT nWindow;
  INT nQuadrant;   // 0-3, or kWholeEllipse
  bool bCollect;   // into the edge collector, else plotted
  BYTE bColour;
};

// The symmetric points of one midpoint step.
void PlotEllipsePoints(const EllipseTarget& t, INT cx, INT cy, INT x, INT y) {
  if (t.bCollect) {
    if (x == 0) {
      EdgeCollectPoint(cx, cy + y, kLeftSide);
      if (y != 0) EdgeCollectPoint(cx, cy - y, kLeftSide);
      return;
    }
    switch (t.nQuadrant) {
      case kWholeEllipse:
        EdgeCollectPoint(cx + x, cy + y, kRightSide);
        EdgeCollectPoint(cx - x, cy + y, kLeftSide);
        if (y != 0) {
          EdgeCollectPoint(cx + x, cy - y, kRightSide);
          EdgeCollectPoint(cx - x, cy - y, kLeftSide);
        }
        return;
      case 2: EdgeCollectPoint(cx + x, cy + y, kRightSide); return;
      case 3: EdgeCollectPoint(cx - x, cy + y, kLeftSide); return;
      case 1: if (y != 0) EdgeCollectPoint(cx + x, cy - y, kRightSide); return;
      default: if (y != 0) EdgeCollectPoint(cx - x, cy - y, kLeftSide); return;
    }
  }
  const INT w = t.nWindow;
  const BYTE c = t.bColour;
  switch (t.nQuadrant) {
    case kWholeEllipse:
      PutPixel(w, cx + x, cy + y, c);
      if (x != 0) PutPixel(w, cx - x, cy + y, c);
      if (y != 0) {
        PutPixel(w, cx + x, cy - y, c);
        if (x != 0) PutPixel(w, cx - x, cy - y, c);
      }
      return;
    case 2: if (x != 0) PutPixel(w, cx + x, cy + y, c); return;
    case 3: if (x != 0) PutPixel(w, cx - x, cy + y, c); return;
    case 1: if (x != 0 && y != 0) PutPixel(w, cx + x, cy - y, c); return;
    default: if (x != 0 && y != 0) PutPixel(w, cx - x, cy - y, c); return;
  }
}

// Midpoint ellipse of the box, in 64 bits so large boxes cannot overflow.
void MidpointEllipse(const EllipseTarget& t, const KernelRect& box) {
  const INT a = (box.nRight - box.nLeft) / 2;
  const INT b = (box.nBottom - box.nTop) / 2;
  const INT cx = box.nLeft + a, cy = box.nTop + b;
  const LONGLONG A = LONGLONG(a) * a, B = LONGLONG(b) * b;
  INT x = 0, y = b;
  LONGLONG ddx = 0, ddy = 2 * A * b;
  LONGLONG p = A / 4 + B - A * b;
  if (ddy >= 1) {
    do {
      PlotEllipsePoints(t, cx, cy, x, y);
      if (p > 0) {
        --y;
        ddy -= 2 * A;
        p -= ddy;
      }
      ++x;
      ddx += 2 * B;
      p += ddx + B;
    } while (ddx < ddy);
  }
  p += (3 * (A - B) / 2 - ddy - ddx) / 2;
  while (y >= 0) {
    PlotEllipsePoints(t, cx, cy, x, y);
    if (p < 0) {
      ++x;
      ddx += 2 * B;
      p += ddx;
    }
    --y;
    ddy -= 2 * A;
    p += A - ddy;
  }
}

KernelRect Shrunk(const KernelRect& box, INT by) {
  return {box.nLeft + by, box.nTop + by, box.nRight - by, box.nBottom - by};
}

INT ArcQuadrant(const PrimitiveRecord& r) {
  const bool same = (LONGLONG(r.nPx1) - r.nPx2) * (LONGLONG(r.nPy1) - r.nPy2) >= 0;
  const bool qAbove = r.nPy2 < r.nPy1;
  if (r.bKind == PRIM_LOWER_ARC) return same ? 3 : 2;
  if (same) return qAbove ? 3 : 1;
  return qAbove ? 2 : 0;
}

// The full ellipse's box of an arc: its rect reflected so the centre is a corner.
KernelRect ArcBox(const KernelRect& r, INT quadrant) {
  switch (quadrant) {
    case 0: return {r.nLeft, r.nTop, 2 * r.nRight - r.nLeft, 2 * r.nBottom - r.nTop};
    case 1: return {2 * r.nLeft - r.nRight, r.nTop, r.nRight, 2 * r.nBottom - r.nTop};
    case 2: return {2 * r.nLeft - r.nRight, 2 * r.nTop - r.nBottom, r.nRight, r.nBottom};
    default: return {r.nLeft, 2 * r.nTop - r.nBottom, 2 * r.nRight - r.nLeft, r.nBottom};
  }
}

void CollectArcCaps(INT window, const KernelRect& rect, const KernelRect& outer, const KernelRect& inner,
                    INT quadrant) {
  switch (quadrant) {
    case 0: g_stEdges.nSide = kRightSide; EdgeCollectLine(window, rect.nRight, outer.nTop, rect.nRight, inner.nTop); break;
    case 1: g_stEdges.nSide = kLeftSide; EdgeCollectLine(window, rect.nLeft, outer.nTop, rect.nLeft, inner.nTop); break;
    case 2: g_stEdges.nSide = kLeftSide; EdgeCollectLine(window, rect.nLeft, inner.nBottom, rect.nLeft, outer.nBottom); break;
    default: g_stEdges.nSide = kRightSide; EdgeCollectLine(window, rect.nRight, inner.nBottom, rect.nRight, outer.nBottom); break;
  }
}

}  // namespace

void DrawEllipsePrimitive(INT window, PrimitiveRecord* r, INT mode) {
  const bool arc = r->bKind == PRIM_ARC || r->bKind == PRIM_LOWER_ARC;
  if (arc && (mode == kDrawPlain || mode == kDrawStoreBounds)) {
    r->stRect = {std::min(r->nPx1, r->nPx2), std::min(r->nPy1, r->nPy2), std::max(r->nPx1, r->nPx2),
                 std::max(r->nPy1, r->nPy2)};
    r->dwQuadrantOrPoints = DWORD(ArcQuadrant(*r));
  }
  const INT quadrant = arc ? INT(r->dwQuadrantOrPoints & 3) : kWholeEllipse;
  const KernelRect box = arc ? ArcBox(r->stRect, quadrant) : KernelRect{r->nPx1, r->nPy1, r->nPx2, r->nPy2};

  g_stEdges.bEnabled = true;
  g_stEdges.bSwapSides = false;
  if (!arc && !IsOutlineOnly() && r->bPattern != kPatternNone) {
    ApplyFillPattern(r->bFillColour, r->bPatternColour, r->bPattern);
    EdgeCollectBegin(box.nTop, box.nBottom - box.nTop);
    MidpointEllipse({window, kWholeEllipse, true, 0}, box);
    EdgeCollectFill(window, r->bFillColour);
    PatternFillOff();
  }

  const INT w = r->bWidth;
  if (w == 1 || w == 2) {
    for (INT i = 0; i < w; ++i) MidpointEllipse({window, quadrant, false, r->bLineColour}, Shrunk(box, i));
  } else if (w >= 3) {
    const KernelRect inner = Shrunk(box, w + 1);
    EdgeCollectBegin(box.nTop, box.nBottom - box.nTop);
    g_stEdges.bSwapSides = true;
    MidpointEllipse({window, quadrant, true, 0}, inner);
    g_stEdges.bSwapSides = false;
    MidpointEllipse({window, quadrant, true, 0}, box);
    if (arc) CollectArcCaps(window, r->stRect, box, inner, quadrant);
    PatternFillOff();
    EdgeCollectFill(window, r->bLineColour);
  }
  g_stEdges.bEnabled = false;
}
