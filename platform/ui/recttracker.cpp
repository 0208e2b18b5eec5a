/*
 * Lets the user move or resize a rectangle with the mouse: it finds the handle under a point,
 * draws the border and handles, and runs the drag. Handles 0 to 3 are the corners clockwise from
 * the top left, 4 to 7 the sides clockwise from the top, and hitMiddle moves the whole. m_rect may
 * be mirrored, with right below left or bottom below top, so geometry works on normalized copies
 * while a handle number names the stored edges. Track hit-tests and calls TrackHandle, which
 * changes m_rect itself during the drag, limits it with ConstrainTracked and AdjustRect, and
 * reports through OnChangedRect and DrawTrackerRect.
 */
#include "platform/ui/recttracker.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/eventbridge.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/uihooks.h"

namespace {

// Which edges a handle drags: -1 none, else the edge (0 left, 1 top,
// 2 right, 3 bottom), and where on the other axis a side handle sits.
struct HandleEdges {
  int xEdge, yEdge;
};
// A corner drags two edges and a side one: entry 5 is {2, -1}, so the right edge follows the mouse
// and the vertical position has no effect.
constexpr HandleEdges kEdges[9] = {
    {0, 1}, {2, 1}, {2, 3}, {0, 3},  // corners
    {-1, 1}, {2, -1}, {-1, 3}, {0, -1},  // sides
    {0, 1},  // the inside moves like the top-left corner
};
// The handle that takes a handle's place when the rectangle is mirrored
// horizontally (first) or vertically (second).
constexpr int kMirrorX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
constexpr int kMirrorY[8] = {3, 2, 1, 0, 6, 5, 4, 7};

// Returns a reference so that GetModifyPointers can hand out the address of an edge in m_rect.
int& Edge(RECT& r, int edge) {
  switch (edge) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
  }
}

// Runs until done or the window loses the capture, handing each mouse and
// key event of the application to `input` first, except what goes to a modal
// window opened meanwhile: a message box shown during the drag answers its
// own keys and buttons, and `interrupted` is told, as a box taking the
// capture ends the drag.
class TrackLoop : public QObject {
 public:
  using Input = std::function<bool(QEvent*)>;
  // A filter on the application object sees events before their targets do. It lasts as long as
  // this object, so the object's scope bounds the time in which input is taken.
  TrackLoop(QWidget* tracked, Input input, std::function<void()> interrupted)
      : m_tracked(tracked->window()), m_input(std::move(input)), m_interrupted(std::move(interrupted)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TrackLoop() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window's input arrives at its top-level window first, then at the
    // widget; it is taken once, at the widget.
    if (!watched->isWidgetType()) return false;
    // Comparing top-level windows keeps a drag inside a modal dialog going: that dialog is the
    // tracked window, not one opened meanwhile. For another modal window any event will do, a
    // paint included, and it still reaches that window.
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window != m_tracked && window == QApplication::activeModalWidget()) {
      m_interrupted();
      return false;
    }
    // Other events, such as paints and timers, pass through, so windows stay live during the drag.
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return m_input(event);
      default:
        return false;
    }
  }

 private:
  QWidget* m_tracked;
  Input m_input;
  std::function<void()> m_interrupted;
};

}  // namespace

CRectTracker::CRectTracker() { Construct(); }

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) {
  Construct();
  m_rect = *lpSrcRect;
  m_nStyle = nStyle;
}

CRectTracker::~CRectTracker() = default;

// The minimum is two handles each way, 12 by 12, so that opposite corner handles of full size
// don't overlap.
void CRectTracker::Construct() {
  m_nHandleSize = 6;
  m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize(0, 0);
}

// A null lpRect means m_rect. Inside a 40 by 12 rectangle the size 6 shrinks to 12 / 4 = 3, and
// never below 1; outside handles keep their full size.
int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  CRect r = lpRect ? CRect(lpRect) : m_rect;
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Inside handles never cover more than a quarter of the smaller side.
    const int side = std::min(std::abs(r.Width()), std::abs(r.Height()));
    size = std::max(1, std::min(size, side / 4));
  }
  return size;
}

// The outer bounds of all that is drawn, used as the first test of a hit. Outside handles of 6
// with a line add 5 + 1, so a left edge at 10 becomes 4, just where GetHandleRect puts the left
// handles.
void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  int inflate = 0;
  if (m_nStyle & (resizeOutside | hatchedBorder)) inflate += GetHandleSize() - 1;
  if (m_nStyle & (solidLine | dottedLine)) ++inflate;
  r.InflateRect(inflate, inflate);
  *lpTrueRect = r;
}

// Bit i stands for handle i, and the corners are always present. A side handle needs room between
// them: with size 6, a width of 23 shows the top and bottom handles and a width of 22 does not.
UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;
  const int span = m_nHandleSize * 3;
  if (std::abs(m_rect.Width()) - span > 4) mask |= 0x50;   // top and bottom
  if (std::abs(m_rect.Height()) - span > 4) mask |= 0xA0;  // right and left
  return mask;
}

// Translates between the handle of a stored edge and the place where it appears. With both sizes
// negative, 0 becomes 1 and then 2. Applying it twice gives the first number back, so a number
// must be translated once only. hitMiddle and misses pass unchanged.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle < 0 || nHandle > 7) return nHandle;
  if (m_rect.Width() < 0) nHandle = kMirrorX[nHandle];
  if (m_rect.Height() < 0) nHandle = kMirrorY[nHandle];
  return nHandle;
}

// Takes the number of the stored edge, not of the visible place. If left is 100 and right is 20,
// handle 0 lies at the right end, by x = 100.
void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect t = m_rect;
  t.NormalizeRect();
  if (m_nStyle & (solidLine | dottedLine)) t.InflateRect(1, 1);
  // The handles of a mirrored rectangle swap places with it.
  nHandle = NormalizeHit(nHandle);
  const int size = GetHandleSize();
  if (m_nStyle & resizeOutside) t.InflateRect(size - 1, size - 1);
  const int midX = t.left + (t.Width() - size) / 2;
  const int midY = t.top + (t.Height() - size) / 2;
  const int farX = t.right - size;
  const int farY = t.bottom - size;
  CPoint at;
  switch (nHandle) {
    case hitTopLeft: at = CPoint(t.left, t.top); break;
    case hitTopRight: at = CPoint(farX, t.top); break;
    case hitBottomRight: at = CPoint(farX, farY); break;
    case hitBottomLeft: at = CPoint(t.left, farY); break;
    case hitTop: at = CPoint(midX, t.top); break;
    case hitRight: at = CPoint(farX, midY); break;
    case hitBottom: at = CPoint(midX, farY); break;
    default: at = CPoint(t.left, midY); break;
  }
  pHandleRect->SetRect(at.x, at.y, at.x + size, at.y + size);
}

// Returns the number of the stored edges, which a drag needs; HitTest and CursorAt turn it into
// the visible place. Corners are tested before sides and win where the two overlap.
int CRectTracker::HitTestHandles(CPoint point) const {
  CRect r;
  GetTrueRect(&r);
  if (!r.PtInRect(point)) return hitNothing;
  const UINT mask = GetHandleMask();
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1u << i))) continue;
    GetHandleRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  // Between outside handles, but off the rectangle itself: no hit.
  if (!(m_nStyle & hatchedBorder)) {
    r = m_rect;
    r.NormalizeRect();
    if (m_nStyle & (solidLine | dottedLine)) r.InflateRect(1, 1);
    if (!r.PtInRect(point)) return hitNothing;
  }
  // Also reached from a hatched border, which drags the rectangle as its inside does.
  return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect r;
  GetTrueRect(&r);
  if (!r.PtInRect(point)) return hitNothing;
  if (!(m_nStyle & (resizeInside | resizeOutside))) return hitMiddle;
  return NormalizeHit(HitTestHandles(point));
}

HCURSOR CRectTracker::CursorAt(CPoint point) const {
  int hit = HitTestHandles(point);
  if (hit < 0) return nullptr;
  // The arrow must fit the visible corner: mirroring in one direction swaps the two diagonals.
  hit = NormalizeHit(hit);
  switch (hit) {
    case hitTopLeft:
    case hitBottomRight: return LoadStandardCursor(IDC_SIZENWSE);
    case hitTopRight:
    case hitBottomLeft: return LoadStandardCursor(IDC_SIZENESW);
    case hitTop:
    case hitBottom: return LoadStandardCursor(IDC_SIZENS);
    case hitLeft:
    case hitRight: return LoadStandardCursor(IDC_SIZEWE);
    default: return LoadStandardCursor(IDC_SIZEALL);
  }
}

// Takes the pointer's position from Qt, since the arguments carry only a hit code. FALSE leaves
// the cursor to the caller.
BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != kHitClient || !pWnd || !pWnd->GetQWidget()) return FALSE;
  const QPoint local = pWnd->GetQWidget()->mapFromGlobal(QCursor::pos());
  HCURSOR cursor = CursorAt(CPoint(local.x(), local.y()));
  if (!cursor) return FALSE;
  ::SetCursor(cursor);
  return TRUE;
}

void CRectTracker::Draw(CDC* pDC) const {
  const int saved = pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & (solidLine | dottedLine)) {
    CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_COPYPEN);
    CRect frame = r;
    frame.InflateRect(1, 1);
    pDC->Rectangle(frame);
    pDC->RestoreDC(saved);
    pDC->SaveDC();
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    if (m_nStyle & hatchInside) pDC->FillRect(r, &hatch);
    if (m_nStyle & hatchedBorder) {
      CRect outer;
      GetTrueRect(&outer);
      // Four strips that don't overlap: top and bottom take the full width, the sides only the
      // height of the rectangle.
      pDC->FillRect(CRect(outer.left, outer.top, outer.right, r.top), &hatch);
      pDC->FillRect(CRect(outer.left, r.bottom, outer.right, outer.bottom), &hatch);
      pDC->FillRect(CRect(outer.left, r.top, r.left, r.bottom), &hatch);
      pDC->FillRect(CRect(r.right, r.top, outer.right, r.bottom), &hatch);
    }
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    const UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      // Inverting keeps a handle visible on light and dark ground alike.
      pDC->PatBlt(h.left, h.top, h.Width(), h.Height(), DSTINVERT);
    }
  }
  pDC->RestoreDC(saved);
}

// The pointers lead into m_rect, so writing through them moves the edge. An axis that the handle
// doesn't drag gets null, which callers must check; px and py may be null themselves.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle < 0 || nHandle > hitMiddle) nHandle = hitMiddle;
  const HandleEdges e = kEdges[nHandle];
  *ppx = e.xEdge >= 0 ? &Edge(m_rect, e.xEdge) : nullptr;
  *ppy = e.yEdge >= 0 ? &Edge(m_rect, e.yEdge) : nullptr;
  if (px) *px = *ppx ? **ppx : m_rect.left + std::abs(m_rect.Width()) / 2;
  if (py) *py = *ppy ? **ppy : m_rect.top + std::abs(m_rect.Height()) / 2;
}

// Enforces m_sizeMin. With a minimum of 12 and right at 100, a left edge dragged to 95 is put at
// 88. Dragged past to 105, it goes to 112 if inverting is allowed and to 88 if not.
void CRectTracker::AdjustRect(int nHandle, LPRECT lpRect) {
  if (nHandle == hitMiddle) return;
  if (nHandle < 0 || nHandle > 7) return;
  const HandleEdges e = kEdges[nHandle];
  CRect& r = *reinterpret_cast<CRect*>(lpRect);
  auto keepMinimum = [&](int edge, int extent, int minimum, LONG& low, LONG& high) {
    if (edge < 0) return;
    const int absolute = m_bAllowInvert ? std::abs(extent) : extent;
    if (absolute >= minimum) return;
    const int sign = (m_bAllowInvert && extent < 0) ? -1 : 1;
    // The dragged edge stops the minimum away from the one that stays.
    if (edge == 0 || edge == 1) low = high - sign * minimum;
    else high = low + sign * minimum;
  };
  keepMinimum(e.xEdge, r.Width(), m_sizeMin.cx, r.left, r.right);
  keepMinimum(e.yEdge, r.Height(), m_sizeMin.cy, r.top, r.bottom);
}

// A move drags only left and top; right and bottom follow from the size at the start. A width of
// 40 with left moved to 25 gives right 65. The sizes are signed, so a mirrored rectangle stays
// mirrored.
void CRectTracker::ConstrainTracked(int nHandle, const CRect&, bool, bool) {
  if (nHandle != hitMiddle) return;
  m_rect.right = m_rect.left + m_nTrackWidth;
  m_rect.bottom = m_rect.top + m_nTrackHeight;
}

// Each draw first removes the frame at m_rectLast, then inverts the new one. A call with only
// m_bErase set changes nothing, as the next draw does the removal; m_bFinalErase removes the frame
// without a new one.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  if (pWndClipTo && pWndClipTo != pWnd) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  // The frame is inverted, so drawing it again at the same place removes it.
  if (m_bFrameShown && (m_bFinalErase || !m_bErase)) {
    pDC->DrawFocusRect(m_rectLast);
    m_bFrameShown = false;
  }
  if (!m_bFinalErase && !m_bErase) {
    pDC->DrawFocusRect(r);
    m_rectLast = r;
    m_sizeLast = CSize(1, 1);
    m_bFrameShown = true;
  }
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  // Not passed through NormalizeHit: the drag must change the stored edge, wherever it appears.
  const int hit = HitTestHandles(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  // Refuses while any window holds the capture, which also rules out a drag within a drag.
  if (!pWnd || !pWnd->GetQWidget() || CWnd::GetCapture()) return FALSE;
  const CRect saved = m_rect;
  m_nTrackWidth = m_rect.Width();
  m_nTrackHeight = m_rect.Height();
  pWnd->SetCapture();
  m_bTracking = true;
  // Pending paints must come before the first frame: painting over part of an inverted frame would
  // leave traces when it is inverted again.
  pWnd->UpdateWindow();
  if (pWndClipTo) pWndClipTo->UpdateWindow();

  int* px = nullptr;
  int* py = nullptr;
  int xFrom = 0, yFrom = 0;
  GetModifyPointers(nHandle, &px, &py, &xFrom, &yFrom);
  // Keeps the distance between pointer and edge, so the edge doesn't jump: pressed at 12 with left
  // at 10, a move to 32 puts left at 30.
  const int xDiff = point.x - xFrom;
  const int yDiff = point.y - yFrom;

  CWnd* drawWnd = pWndClipTo ? pWndClipTo : pWnd;
  bool moved = false;
  bool done = false;
  m_bFrameShown = false;

  // With both flags set the frame is removed and not redrawn; restoring m_rect makes TrackHandle
  // return FALSE.
  auto cancel = [&] {
    if (moved) {
      m_bErase = m_bFinalErase = TRUE;
      CClientDC dc(drawWnd);
      DrawTrackerRect(m_rect, pWndClipTo, &dc, pWnd);
    }
    m_rect = saved;
    done = true;
  };
  auto follow = [&](CPoint at, bool release) {
    const CRect before = m_rect;
    if (px) *px = at.x - xDiff;
    if (py) *py = at.y - yDiff;
    const bool xChanged = px && *px != (px == &m_rect.left ? before.left : before.right);
    const bool yChanged = py && *py != (py == &m_rect.top ? before.top : before.bottom);
    // The minimum size comes last, so it also holds for whatever ConstrainTracked has set.
    ConstrainTracked(nHandle, before, xChanged, yChanged);
    AdjustRect(nHandle, &m_rect);
    m_bFinalErase = release;
    const bool changed = !before.EqualRect(&m_rect);
    CClientDC dc(drawWnd);
    if (changed || release) {
      if (moved) {
        m_bErase = TRUE;
        DrawTrackerRect(before, pWndClipTo, &dc, pWnd);
      }
      OnChangedRect(before);
      if (!release) moved = true;
    }
    if (release) {
      done = true;
      return;
    }
    if (changed) {
      m_bErase = FALSE;
      DrawTrackerRect(m_rect, pWndClipTo, &dc, pWnd);
    }
  };
  auto clientPoint = [&](QMouseEvent* me) {
    // The event may have gone to another widget, so its global position is mapped instead of its
    // local one.
    const QPoint local = pWnd->GetQWidget()->mapFromGlobal(me->globalPosition().toPoint());
    // Message coordinates are signed 16-bit values.
    return CPoint(SHORT(local.x()), SHORT(local.y()));
  };

  {
    hmi::ui::ModalScope modal;
    TrackLoop loop(pWnd->GetQWidget(), [&](QEvent* event) {
      // Once the drag has ended, events still arriving go to their targets as usual.
      if (done) return false;
      switch (event->type()) {
        case QEvent::MouseMove:
          follow(clientPoint(static_cast<QMouseEvent*>(event)), false);
          return true;
        case QEvent::MouseButtonRelease:
          if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            follow(clientPoint(static_cast<QMouseEvent*>(event)), true);
          return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
          if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) cancel();
          return true;
        case QEvent::KeyPress:
          if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) cancel();
          return true;
        default:
          return true;
      }
    }, [pWnd] {
      // Giving up the capture fails the loop's condition, which ends the drag without cancelling
      // it.
      if (CWnd::GetCapture() == pWnd) ReleaseCapture();
    });
    hmi::ui::WndWatch watch(pWnd);
    // Ends on a release or cancel, when the watch is no longer alive, or when the capture leaves
    // pWnd.
    while (!done && watch.Alive() && CWnd::GetCapture() == pWnd)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The capture went elsewhere: the rectangle stays where it was dragged.
    if (!done && watch.Alive() && m_bFrameShown) {
      // A release or cancel has already removed the frame; a lost capture has not.
      m_bFinalErase = TRUE;
      CClientDC dc(drawWnd);
      DrawTrackerRect(m_rect, pWndClipTo, &dc, pWnd);
    }
  }

  if (CWnd::GetCapture() == pWnd) ReleaseCapture();
  m_bTracking = false;
  // A plain click changes nothing, even where AdjustRect enlarged a rectangle below the minimum on
  // release.
  if (!moved) m_rect = saved;
  m_bFinalErase = FALSE;
  m_bErase = FALSE;
  // FALSE also when the rectangle was dragged back to where it began.
  return !saved.EqualRect(&m_rect);
}
