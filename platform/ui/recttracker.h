// A rectangle tracker: a rectangle in a window's client coordinates with
// eight resize handles, hit tests for them, the cursor each one shows, and a
// drag loop that moves or resizes the rectangle while the mouse is captured.
// The loop runs its own event loop until the left button is released;
// Escape, the right button or losing the capture cancel it. While it runs
// the rectangle being tracked is shown as an inverted frame on the window.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/wnd.h"

class CDC;

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  // Handles 0..7 in this order, then the inside.
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };
  // The hit-test code of a point in the client area (for SetCursor).
  static constexpr UINT kHitClient = 1;

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker();

  // The frame (solid or dotted), the hatching and the resize handles.
  void Draw(CDC* pDC) const;
  // The rectangle with its frame and outside handles.
  void GetTrueRect(LPRECT lpTrueRect) const;
  // Sets the cursor for the point under the mouse in pWnd: the resize arrows
  // over a handle, the move cross inside. FALSE when the point is elsewhere
  // or the hit-test code is not the client area's.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // The cursor SetCursor would set for a client point (null for none).
  HCURSOR CursorAt(CPoint point) const;
  // Moves (inside) or resizes (handle) the rectangle from the pressed point;
  // TRUE when the rectangle changed. Nothing is tracked when the point is
  // on no handle and not inside, or another window has the capture.
  // pWndClipTo: the window the tracking frame is drawn in (default pWnd).
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  // The handle or the inside under the point, corrected for an inverted
  // rectangle; hitNothing outside.
  int HitTest(CPoint point) const;
  // The bit of each handle shown: the corners always, the sides when the
  // rectangle is wide (top, bottom) or tall (left, right) enough.
  UINT GetHandleMask() const;
  // The drag loop runs (a paint meanwhile must leave m_rect alone).
  bool IsTracking() const { return m_bTracking; }
  // The rectangle of handle nHandle (0..7).
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  // The handle as it acts on the normalised rectangle.
  int NormalizeHit(int nHandle) const;

  // Called with each new rectangle while tracking: enforces the minimum
  // size when resizing (keeping the dragged edge unless inversion is allowed).
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  // Called whenever the tracked rectangle changed; rectOld is the one before.
  virtual void OnChangedRect(const CRect& rectOld) {}
  // Draws (or, with m_bErase / m_bFinalErase, removes) the tracking frame.
  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  // Size of the handles: m_nHandleSize, smaller for inside handles of a
  // small rectangle.
  virtual int GetHandleSize(LPCRECT lpRect = nullptr) const;

  UINT m_nStyle = 0;
  CRect m_rect;
  CSize m_sizeMin;
  int m_nHandleSize = 6;

 protected:
  // The handle under the point (without correction for inversion), hitMiddle
  // inside, hitNothing elsewhere.
  int HitTestHandles(CPoint point) const;
  // The edges handle nHandle moves (null for an axis it leaves alone) and
  // where they stand now (for a side handle's other axis: the centre).
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
  // The drag loop. Each mouse position moves the handle's edges, then
  // ConstrainTracked fixes the rectangle up before AdjustRect.
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
  // After the edges followed the point: xChanged/yChanged tell which of the
  // moved edges changed. The default keeps the size when moving.
  virtual void ConstrainTracked(int nHandle, const CRect& before, bool xChanged, bool yChanged);

  BOOL m_bAllowInvert = FALSE;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase = FALSE;
  BOOL m_bFinalErase = FALSE;
  // The tracking frame is on the window now (at m_rectLast).
  bool m_bFrameShown = false;
  bool m_bTracking = false;
  // Width and height when the drag began.
  int m_nTrackWidth = 0;
  int m_nTrackHeight = 0;

 private:
  void Construct();
};
