// The editing state of one view: the window it shows, its extents and dirty
// rectangle, the pick area, the selection flags, and the selection tracker,
// which keeps the selection rectangle in client coordinates for drawing and
// handle hit tests and a logical copy for the document, draws eight square
// handles without a frame, and drags the selection with grid snapping inside
// a clamp rectangle. The state also draws the inverting rubber-band figures
// of the drawing tools.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/recttracker.h"

class CDC;
class CWnd;

class CSelectionTracker : public CRectTracker {
public:
    CSelectionTracker() = default;
    ~CSelectionTracker() override;

    // The handles only, filled blue on the grey-scale models and in text
    // mode, else black on background colour 135 and white on any other.
    void Draw(CDC* pDC) const;
    // Tracks from the handle or inside under the point; FALSE when the point
    // is on neither.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // The drag loop with the edges snapped to the grid (when snapping is on)
    // and the rectangle kept inside m_rcClamp.
    BOOL TrackHandleSnapped(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);

    CRect m_rcClamp;    // device rectangle the tracked one stays inside
    CRect m_rcLogical;  // logical copy of m_rect
    int m_bTextMode = 0;

protected:
    void ConstrainTracked(int nHandle, const CRect& before, bool xChanged, bool yChanged) override;
};

class CEditState {
public:
    CEditState();
    virtual ~CEditState();

    // The tracker's logical rectangle (normalised), its device copy for the
    // DC, and the pick area.
    void SetRect(CDC* pDC, int left, int top, int right, int bottom);
    // Runs the tracker's drag loop; when it moved, the logical copy follows.
    BOOL Track(CDC* pDC, CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo);
    // The tracker's cursor for the point under the mouse.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // The handles at the logical rectangle's place in the DC.
    void Draw(CDC* pDC);

    // Rubber-band figures with the DC's pen and mix (the callers invert, so
    // drawing a figure twice removes it): from a to b, then from a to c.
    static void DrawRubberLine(CDC* pDC, POINT a, POINT b, POINT c);
    static void DrawRubberRect(CDC* pDC, POINT a, POINT b, POINT c);
    static void DrawRubberEllipse(CDC* pDC, POINT a, POINT b, POINT c);
    // The quarter arc a-b and, unless eraseOnly, the quarter arc a-c.
    static void DrawRubberArc(CDC* pDC, POINT a, POINT b, POINT c, BOOL eraseOnly);
    // One rubber rectangle a-b, normalised, one pixel larger to the right
    // and bottom.
    static void DrawBandRect(CDC* pDC, POINT a, POINT b);
    // An inverted circle of radius 4 around the point, without fill.
    static void DrawPointMarker(CDC* pDC, int x, int y);
    // The quarter of the ellipse centred at (a.x, b.y) that joins a and b.
    static void DrawQuarterArc(CDC* pDC, POINT a, POINT b);

    int m_bActive = 1;
    int m_nWindow = 0;
    int m_nViewSlot = 0;
    CRect m_rcWindow;
    CRect m_rcVisible;
    CRect m_rcDirty;
    CRect m_rcPlacement;
    int m_bRefreshTreeOnActivate = 1;
    CRect m_rcPick;
    CSelectionTracker m_tracker;
    int m_bMultiSelect = 0;
    int m_bManySelected = 0;
    int m_bTreeSync = 0;
    int m_bFullRedraw = 1;
};
