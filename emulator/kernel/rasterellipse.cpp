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
  LONGLONG nX;
  INT nSide;
  EdgeNode* pNext;
};

struct EdgeRow {
  INT nCount;
  EdgeNode* pHead;
};

struct EdgeCollector {
  bool bEnabled = false;
  LONGLONG nFirstRow = 0;
  INT nRowCount = 0;
  INT nSide = kLeftSide;
  bool bSwapSides = false;  // inner ellipse of a ring
  EdgeRow* pRows = nullptr;
};
EdgeCollector g_stEdges;

// Rows firstRow .. firstRow + rowCount - 1, of which only those the clip
// holds are kept: a point on any other row could never be filled.
void EdgeCollectBegin(LONGLONG firstRow, LONGLONG rowCount) {
  const KernelRect& clip = ClipRect();
  const LONGLONG first = std::max<LONGLONG>(firstRow, clip.nTop);
  const LONGLONG last = std::min<LONGLONG>(firstRow + rowCount - 1, clip.nBottom);
  g_stEdges.nFirstRow = first;
  g_stEdges.nRowCount = 0;
  g_stEdges.pRows = nullptr;
  if (!g_stEdges.bEnabled || last < first) return;
  const INT rows = INT(last - first + 1);
  auto* table = reinterpret_cast<EdgeRow*>(
      PoolAllocAligned(POOL_SCRATCH, INT(sizeof(EdgeRow)) * rows, alignof(EdgeRow)));
  if (!table) return;
  for (INT i = 0; i < rows; ++i) table[i] = {0, nullptr};
  g_stEdges.pRows = table;
  g_stEdges.nRowCount = rows;
}

bool EdgeRowKept(LONGLONG y) {
  return g_stEdges.pRows && y >= g_stEdges.nFirstRow && y - g_stEdges.nFirstRow < g_stEdges.nRowCount;
}

void EdgeCollectPoint(LONGLONG x, LONGLONG y, INT side) {
  if (!EdgeRowKept(y)) return;
  auto* node = reinterpret_cast<EdgeNode*>(PoolAllocAligned(POOL_SCRATCH, sizeof(EdgeNode), alignof(EdgeNode)));
  if (!node) return;
  node->nX = x;
  node->nSide = g_stEdges.bSwapSides ? 1 - side : side;
  EdgeRow& entry = g_stEdges.pRows[y - g_stEdges.nFirstRow];
  EdgeNode** link = &entry.pHead;
  while (*link && (*link)->nX <= x) link = &(*link)->pNext;
  node->pNext = *link;
  *link = node;
  ++entry.nCount;
}

void EdgeCollectFill(INT window, BYTE colour) {
  const KernelRect& clip = ClipRect();
  for (INT i = 0; i < g_stEdges.nRowCount; ++i) {
    for (const EdgeNode* p = g_stEdges.pRows[i].pHead; p && p->pNext; p = p->pNext) {
      const EdgeNode* q = p->pNext;
      if (p->nSide != kLeftSide || q->nSide != kRightSide || q->nX - p->nX <= 1) continue;
      // The span p.x + 1 .. q.x - 1, cut to the clip's columns.
      const LONGLONG first = std::max<LONGLONG>(p->nX + 1, clip.nLeft);
      const LONGLONG last = std::min<LONGLONG>(q->nX - 1, clip.nRight);
      if (first <= last)
        DrawHorizontalSpan(window, INT(first), INT(g_stEdges.nFirstRow + i), INT(last - first + 1), colour);
    }
  }
}

// A vertical collector line (the end caps of thick arcs).
void EdgeCollectColumn(INT window, LONGLONG x, LONGLONG y1, LONGLONG y2) {
  const INT width = WindowSurface(window).nStride;
  const INT height = GetScreenHeight();
  if (x < 0 || x >= width || (y1 < 0 && y2 < 0) || (y1 >= height && y2 >= height) || y1 == y2) return;
  const LONGLONG first = std::max(std::min(y1, y2), g_stEdges.nFirstRow);
  const LONGLONG last = std::min(std::max(y1, y2), g_stEdges.nFirstRow + g_stEdges.nRowCount - 1);
  for (LONGLONG y = first; y <= last; ++y) EdgeCollectPoint(x, y, g_stEdges.nSide);
}

struct EllipseTarget {
  INT nWindow;
  INT nQuadrant;   // 0-3, or kWholeEllipse
  bool bCollect;   // into the edge collector, else plotted
  BYTE bColour;
};

void Plot(const EllipseTarget& t, LONGLONG x, LONGLONG y) {
  const KernelRect& clip = ClipRect();
  if (x >= clip.nLeft && x <= clip.nRight && y >= clip.nTop && y <= clip.nBottom)
    PutPixel(t.nWindow, INT(x), INT(y), t.bColour);
}

// The symmetric points of one midpoint step.
void PlotEllipsePoints(const EllipseTarget& t, LONGLONG cx, LONGLONG cy, LONGLONG x, LONGLONG y) {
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
  switch (t.nQuadrant) {
    case kWholeEllipse:
      Plot(t, cx + x, cy + y);
      if (x != 0) Plot(t, cx - x, cy + y);
      if (y != 0) {
        Plot(t, cx + x, cy - y);
        if (x != 0) Plot(t, cx - x, cy - y);
      }
      return;
    case 2: if (x != 0) Plot(t, cx + x, cy + y); return;
    case 3: if (x != 0) Plot(t, cx - x, cy + y); return;
    case 1: if (x != 0 && y != 0) Plot(t, cx + x, cy - y); return;
    default: if (x != 0 && y != 0) Plot(t, cx - x, cy - y); return;
  }
}

// A box in 64 bits: arcs reflect their rectangle, which can reach past the
// 32-bit range.
struct EllipseBox {
  LONGLONG nLeft, nTop, nRight, nBottom;
};

// The midpoint ellipse of a box, walked only where it can meet the clip.
//
// The walk is the plain midpoint algorithm: region 1 steps x and decides y by
// p = P1(x, y), region 2 steps y and decides x by p = Q(x, y) + K. Both
// decision values have closed forms, so the walk can start at any step
// without running the steps before it, and every step it runs is the step the
// plain walk would run: the pixels inside the clip are those of the whole
// ellipse. Rows and columns outside the clip are skipped:
// - region 1 jumps over the rows above the clip while no step can lag (the
//   closed form of y holds there), then goes row by row, each row's run of
//   x found by search, and emits only the run's points that can matter;
// - region 2 jumps to the first row of the clip once x follows its closed form;
// - the walk ends at the first row below the clip, and (plotting) at the
//   first column past it.
// Arithmetic is in 128 bits: half-axes below 2^30 keep every value far inside.
class MidpointWalk {
 public:
  using Wide = __int128;

  MidpointWalk(const EllipseTarget& t, const EllipseBox& box) : m_t(t) {
    m_a = (box.nRight - box.nLeft) / 2;
    m_b = (box.nBottom - box.nTop) / 2;
    m_cx = box.nLeft + m_a;
    m_cy = box.nTop + m_b;
    m_A = Wide(m_a) * m_a;
    m_B = Wide(m_b) * m_b;
    const KernelRect& clip = ClipRect();
    LONGLONG rowLow = clip.nTop, rowHigh = clip.nBottom;
    if (t.bCollect) {
      rowLow = g_stEdges.nFirstRow;
      rowHigh = g_stEdges.nFirstRow + g_stEdges.nRowCount - 1;
    }
    m_bEmpty = !Offsets(m_cy, rowLow, rowHigh, &m_yLow, &m_yHigh) ||
               !Offsets(m_cx, clip.nLeft - 1, clip.nRight + 1, &m_xLow, &m_xHigh);
    m_colLow = clip.nLeft;
    m_colHigh = clip.nRight;
  }

  void Run() {
    if (m_b < 0 || m_bEmpty || m_a >= kAxisLimit || m_a <= -kAxisLimit || m_b >= kAxisLimit) return;
    LONGLONG x = 0, y = m_b;
    if (2 * m_A * m_b >= 1 && !Region1(x, y)) return;
    const Wide ddx = 2 * m_B * x, ddy = 2 * m_A * y;
    Wide p = P1(x, y) + (3 * (m_A - m_B) / 2 - ddy - ddx) / 2;
    Region2(x, y, p - Q(x, y));
  }

 private:
  static constexpr LONGLONG kAxisLimit = LONGLONG(1) << 30;
  static constexpr LONGLONG kProbeLimit = LONGLONG(1) << 32;

  // The offsets d >= 0 with centre + d or centre - d in low .. high, as one
  // range (the hull of both); false when there are none.
  static bool Offsets(LONGLONG centre, LONGLONG low, LONGLONG high, LONGLONG* first, LONGLONG* last) {
    if (low > high) return false;
    const LONGLONG up = std::max<LONGLONG>(low - centre, 0), upEnd = high - centre;
    const LONGLONG down = std::max<LONGLONG>(centre - high, 0), downEnd = centre - low;
    const bool hasUp = upEnd >= up, hasDown = downEnd >= down;
    if (!hasUp && !hasDown) return false;
    *first = hasUp && hasDown ? std::min(up, down) : hasUp ? up : down;
    *last = hasUp && hasDown ? std::max(upEnd, downEnd) : hasUp ? upEnd : downEnd;
    return true;
  }

  // Region 1's decision value at (x, y): p after the steps up to x.
  Wide P1(LONGLONG x, LONGLONG y) const {
    return m_B * (Wide(x) + 1) * (Wide(x) + 1) + m_A * (Wide(y) * y - y - Wide(m_b) * m_b) + m_A / 4;
  }
  // Region 2's decision value, less its constant.
  Wide Q(LONGLONG x, LONGLONG y) const { return m_B * Wide(x) * (Wide(x) + 1) + m_A * (Wide(y) * y - 2 * Wide(y)); }

  // The first x in from .. kProbeLimit where `passed` holds (a predicate that
  // stays true once true); kProbeLimit when none.
  template <typename Pred>
  static LONGLONG FirstFrom(LONGLONG from, Pred passed) {
    if (passed(from)) return from;
    LONGLONG low = from;   // passed(low) is false
    for (LONGLONG step = 1;; step *= 2) {
      LONGLONG high = std::min(low + step, kProbeLimit);
      if (passed(high)) {
        while (high - low > 1) {
          const LONGLONG mid = low + (high - low) / 2;
          if (passed(mid)) high = mid;
          else low = mid;
        }
        return high;
      }
      if (high == kProbeLimit) return kProbeLimit;
      low = high;
    }
  }

  // y at step x of region 1 while no step has lagged: the highest row whose
  // midpoint the previous step left inside the ellipse.
  LONGLONG SteadyY(LONGLONG x) const {
    if (x == 0) return m_b;
    if (P1(x - 1, 0) > 0) return -1;
    LONGLONG low = 0, high = m_b;   // P1(x - 1, low) <= 0
    while (low < high) {
      const LONGLONG mid = low + (high - low + 1) / 2;
      if (P1(x - 1, mid) <= 0) low = mid;
      else high = mid - 1;
    }
    return low;
  }

  // No step up to x lags and region 1 goes on after it.
  bool Steady(LONGLONG x) const { return 2 * m_B * (Wide(x) + 1) < 2 * m_A * (Wide(SteadyY(x)) - 1); }

  // Region 1 by runs of one row; false when the walk is over.
  bool Region1(LONGLONG& x, LONGLONG& y) {
    if (y > m_yHigh || (!m_t.bCollect && x < m_xLow)) {
      // Every step while Steady holds follows the closed form; jump to the
      // first step that can matter, or to the last steady one.
      const LONGLONG steadyEnd = FirstFrom(0, [&](LONGLONG s) { return !Steady(s); });
      LONGLONG target = FirstFrom(0, [&](LONGLONG s) { return s >= steadyEnd || SteadyY(s) <= m_yHigh; });
      if (!m_t.bCollect) target = std::max(target, std::min(m_xLow, steadyEnd));
      target = std::min(target, steadyEnd);
      if (target > 0) {
        x = target;
        y = SteadyY(target);
      }
    }
    while (true) {
      if (y < m_yLow) return false;
      if (!m_t.bCollect && x > m_xHigh) return false;
      const LONGLONG drop = FirstFrom(x, [&](LONGLONG s) { return P1(s, y) > 0; });
      // A step that keeps its row goes on only while 2B x < 2A y.
      const Wide exit = (m_A * y + m_B - 1) / m_B;   // ceil(A y / B)
      const LONGLONG lastKept = exit - 1 < Wide(kProbeLimit) ? LONGLONG(exit - 1) : kProbeLimit;
      const LONGLONG end = std::min(drop, std::max(x, lastKept));
      if (y <= m_yHigh) EmitRun(y, x, end);
      x = end + 1;
      if (end != drop) return true;
      --y;
      if (!(2 * m_B * x < 2 * m_A * Wide(y))) return true;
    }
  }

  void Region2(LONGLONG x, LONGLONG y, Wide k) {
    bool steady = false;   // x >= X*(y + 1): x follows its closed form from here
    while (y >= 0) {
      if (y < m_yLow) return;
      if (!m_t.bCollect && x > m_xHigh) return;
      if (steady && y > m_yHigh) {
        // x at row r is the larger of x now and the first x whose decision
        // value at row r + 1 is not negative; x grows by at most 1 a row.
        const LONGLONG row = m_yHigh;
        const LONGLONG cap = std::min(x + (y - row) + 1, kProbeLimit);
        const LONGLONG caught = FirstFrom(0, [&](LONGLONG s) { return s >= cap || Q(s, row + 1) + k >= 0; });
        x = std::max(x, caught);
        y = row;
        continue;
      }
      PlotEllipsePoints(m_t, m_cx, m_cy, x, y);
      if (Q(x, y) + k < 0) ++x;
      --y;
      steady = steady || Q(x, y + 1) + k >= 0;
    }
  }

  // The steps x0 .. x1 of one region-1 row: all of them when plotting inside
  // the clip's columns; when collecting, each point family's points that can
  // bound a visible span (those within one column of the clip, and the
  // nearest one beyond it on either side).
  void EmitRun(LONGLONG y, LONGLONG x0, LONGLONG x1) {
    if (x0 == 0) {
      PlotEllipsePoints(m_t, m_cx, m_cy, 0, y);
      if (x1 == 0) return;
      x0 = 1;
    }
    if (!m_t.bCollect) {
      for (LONGLONG x = std::max(x0, m_xLow); x <= std::min(x1, m_xHigh); ++x) PlotEllipsePoints(m_t, m_cx, m_cy, x, y);
      return;
    }
    struct Family {
      INT nSignX, nSignY, nSide;
    };
    Family families[4];
    INT n = 0;
    const INT q = m_t.nQuadrant;
    if (q == kWholeEllipse || q == 2) families[n++] = {1, 1, kRightSide};
    if (q == kWholeEllipse || q == 3) families[n++] = {-1, 1, kLeftSide};
    if (y != 0 && (q == kWholeEllipse || q == 1)) families[n++] = {1, -1, kRightSide};
    if (y != 0 && (q == kWholeEllipse || q == 0)) families[n++] = {-1, -1, kLeftSide};
    for (INT f = 0; f < n; ++f) {
      const Family& fam = families[f];
      const LONGLONG row = m_cy + fam.nSignY * y;
      if (!EdgeRowKept(row)) continue;
      // Column of step x: cx + sign * x. Offsets whose column lies in
      // colLow - 1 .. colHigh + 1, in step order.
      auto column = [&](LONGLONG x) { return m_cx + fam.nSignX * x; };
      LONGLONG inFirst, inLast;
      if (fam.nSignX > 0) {
        inFirst = std::max(x0, m_colLow - 1 - m_cx);
        inLast = std::min(x1, m_colHigh + 1 - m_cx);
      } else {
        inFirst = std::max(x0, m_cx - m_colHigh - 1);
        inLast = std::min(x1, m_cx - m_colLow + 1);
      }
      // The nearest points beyond the clip on the run's near and far side.
      const LONGLONG before = std::min(x1, inFirst - 1), after = std::max(x0, inLast + 1);
      if (inFirst > inLast) {
        // The whole run lies on one side: its point nearest the clip.
        const bool runsAway = (fam.nSignX > 0) == (column(x0) > m_colHigh + 1);
        EdgeCollectPoint(column(runsAway ? x0 : x1), row, fam.nSide);
        continue;
      }
      if (before >= x0) EdgeCollectPoint(column(before), row, fam.nSide);
      for (LONGLONG x = inFirst; x <= inLast; ++x) EdgeCollectPoint(column(x), row, fam.nSide);
      if (after <= x1) EdgeCollectPoint(column(after), row, fam.nSide);
    }
  }

  EllipseTarget m_t;
  LONGLONG m_a = 0, m_b = 0, m_cx = 0, m_cy = 0;
  Wide m_A = 0, m_B = 0;
  bool m_bEmpty = true;
  LONGLONG m_yLow = 0, m_yHigh = -1, m_xLow = 0, m_xHigh = -1;
  LONGLONG m_colLow = 0, m_colHigh = -1;
};

void MidpointEllipse(const EllipseTarget& t, const EllipseBox& box) { MidpointWalk(t, box).Run(); }

EllipseBox Shrunk(const EllipseBox& box, INT by) {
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
EllipseBox ArcBox(const KernelRect& k, INT quadrant) {
  const LONGLONG l = k.nLeft, t = k.nTop, r = k.nRight, b = k.nBottom;
  switch (quadrant) {
    case 0: return {l, t, 2 * r - l, 2 * b - t};
    case 1: return {2 * l - r, t, r, 2 * b - t};
    case 2: return {2 * l - r, 2 * t - b, r, b};
    default: return {l, 2 * t - b, 2 * r - l, b};
  }
}

void CollectArcCaps(INT window, const KernelRect& rect, const EllipseBox& outer, const EllipseBox& inner,
                    INT quadrant) {
  switch (quadrant) {
    case 0: g_stEdges.nSide = kRightSide; EdgeCollectColumn(window, rect.nRight, outer.nTop, inner.nTop); break;
    case 1: g_stEdges.nSide = kLeftSide; EdgeCollectColumn(window, rect.nLeft, outer.nTop, inner.nTop); break;
    case 2: g_stEdges.nSide = kLeftSide; EdgeCollectColumn(window, rect.nLeft, inner.nBottom, outer.nBottom); break;
    default: g_stEdges.nSide = kRightSide; EdgeCollectColumn(window, rect.nRight, inner.nBottom, outer.nBottom); break;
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
  const EllipseBox box = arc ? ArcBox(r->stRect, quadrant) : EllipseBox{r->nPx1, r->nPy1, r->nPx2, r->nPy2};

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
    const EllipseBox inner = Shrunk(box, w + 1);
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
