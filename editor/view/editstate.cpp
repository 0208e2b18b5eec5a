/*
 * Keeps the selection rectangle twice: a logical copy that outlasts scrolling, and a device copy
 * worked out for the DC at hand. CEditState::SetRect and Draw turn logical into device, and a drag
 * that succeeds turns the device result back into logical, so the logical copy is the one that
 * counts between calls. During a drag ConstrainTracked first snaps the edges that moved and then
 * holds them inside the clamp rectangle. The rubber-band functions draw with whatever pen and mix
 * the caller has selected.
 */
#include "editor/view/editstate.h"

#include <cstdlib>

#include "editor/model/editorcontext.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr WORD kLightBackground = 135;

// v to the nearest multiple of step (half a step up, then truncated).
LONG SnapValue(LONG v, int step) { return step > 0 ? (v + step / 2) / step * step : v; }

// Counting a zoom below 1 as 1 keeps the zoom from making the snap step zero; a step of zero can
// then come only from the grid settings, and SnapValue returns the value unchanged for it.
int ZoomFactor() { return g_context.m_zoom < 1 ? 1 : g_context.m_zoom; }

}  // namespace

CSelectionTracker::~CSelectionTracker() = default;

void CSelectionTracker::Draw(CDC* pDC) const {
    const int saved = pDC->SaveDC();
    // m_rect is already in device pixels, so the mapping goes back to plain pixels; with a
    // scrolled origin left in place the handles would land in the wrong spot.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    // The handles sit one pixel further right and down than the tracker's own.
    CRectTracker shifted = *this;
    shifted.m_rect.OffsetRect(1, 1);
    const WORD model = g_context.GetActiveModelCode();
    COLORREF color;
    if (model == 2 || model == 4 || m_bTextMode) color = RGB(0, 0, 255);
    else if (g_context.m_windowBackColor == kLightBackground) color = RGB(0, 0, 0);
    else color = RGB(255, 255, 255);
    const UINT mask = shifted.GetHandleMask();
    for (int i = 0; i < 8; ++i) {
        if (!(mask & (1u << i))) continue;
        CRect handle;
        shifted.GetHandleRect(i, &handle);
        pDC->FillSolidRect(handle, color);
    }
    pDC->RestoreDC(saved);
}

BOOL CSelectionTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
    const int hit = HitTestHandles(point);
    if (hit < 0) return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandleSnapped(hit, pWnd, point, pWndClipTo);
}

BOOL CSelectionTracker::TrackHandleSnapped(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
    return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

// With zoom 2 and a grid of 8 the step is 16: an edge dragged to 39 snaps to 32, one at 40 to 48.
// Edges equal to those in before are not snapped. The clamp comes after the snap, so an edge
// stopped by it may lie off the grid.
void CSelectionTracker::ConstrainTracked(int nHandle, const CRect& before, bool xChanged, bool yChanged) {
    if (g_context.m_snapToGrid) {
        const int sx = ZoomFactor() * g_context.m_gridX;
        const int sy = ZoomFactor() * g_context.m_gridY;
        if (m_rect.left != before.left) m_rect.left = SnapValue(m_rect.left, sx);
        if (m_rect.right != before.right) m_rect.right = SnapValue(m_rect.right, sx);
        if (m_rect.top != before.top) m_rect.top = SnapValue(m_rect.top, sy);
        if (m_rect.bottom != before.bottom) m_rect.bottom = SnapValue(m_rect.bottom, sy);
    }
    const CRect& c = m_rcClamp;
    if (nHandle == hitMiddle) {
        // Left and right were snapped separately, which can change the size; a move must not, so
        // the far edges are set again from the tracked size.
        m_rect.right = m_rect.left + m_nTrackWidth;
        m_rect.bottom = m_rect.top + m_nTrackHeight;
        // Pushed back inside, keeping the size.
        if (m_rect.left < c.left) m_rect.OffsetRect(c.left - m_rect.left, 0);
        if (m_rect.right > c.right) m_rect.OffsetRect(c.right - m_rect.right, 0);
        if (m_rect.top < c.top) m_rect.OffsetRect(0, c.top - m_rect.top);
        if (m_rect.bottom > c.bottom) m_rect.OffsetRect(0, c.bottom - m_rect.bottom);
        return;
    }
    auto limit = [](LONG& v, LONG low, LONG high) {
        if (v < low) v = low;
        if (v > high) v = high;
    };
    limit(m_rect.left, c.left, c.right);
    limit(m_rect.right, c.left, c.right);
    limit(m_rect.top, c.top, c.bottom);
    limit(m_rect.bottom, c.top, c.bottom);
}

CEditState::CEditState() {
    m_tracker.m_nStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;
    m_tracker.m_sizeMin = CSize(1, 1);
    m_tracker.m_nHandleSize = 6;
    m_tracker.m_rect.SetRectEmpty();
}

CEditState::~CEditState() = default;

void CEditState::SetRect(CDC* pDC, int left, int top, int right, int bottom) {
    m_tracker.m_rcLogical = CRect(left, top, right, bottom);
    m_tracker.m_rcLogical.NormalizeRect();
    m_tracker.m_rect = m_tracker.m_rcLogical;
    pDC->LPtoDP(&m_tracker.m_rect);
    m_rcPick = m_tracker.m_rcLogical;
}

BOOL CEditState::Track(CDC* pDC, CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
    if (!m_tracker.Track(pWnd, point, bAllowInvert, pWndClipTo)) return FALSE;
    m_tracker.m_rcLogical = m_tracker.m_rect;
    pDC->DPtoLP(&m_tracker.m_rcLogical);
    return TRUE;
}

BOOL CEditState::SetCursor(CWnd* pWnd, UINT nHitTest) const { return m_tracker.SetCursor(pWnd, nHitTest); }

void CEditState::Draw(CDC* pDC) {
    m_tracker.m_rect = m_tracker.m_rcLogical;
    pDC->LPtoDP(&m_tracker.m_rect);
    m_tracker.Draw(pDC);
}

void CEditState::DrawRubberLine(CDC* pDC, POINT a, POINT b, POINT c) {
    pDC->MoveTo(a);
    pDC->LineTo(b);
    pDC->MoveTo(a);
    pDC->LineTo(c);
}

void CEditState::DrawBandRect(CDC* pDC, POINT a, POINT b) {
    CRect r(a, b);
    r.NormalizeRect();
    // GDI leaves out the right and bottom edge of a rectangle; with b at (20, 15) the call gets 21
    // and 16, so that the lines run through b itself.
    pDC->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
}

void CEditState::DrawRubberRect(CDC* pDC, POINT a, POINT b, POINT c) {
    DrawBandRect(pDC, a, b);
    DrawBandRect(pDC, a, c);
}

void CEditState::DrawRubberEllipse(CDC* pDC, POINT a, POINT b, POINT c) {
    pDC->Ellipse(a.x, a.y, b.x, b.y);
    pDC->Ellipse(a.x, a.y, c.x, c.y);
}

void CEditState::DrawQuarterArc(CDC* pDC, POINT a, POINT b) {
    const LONG rx = std::abs(b.x - a.x);
    const LONG ry = std::abs(b.y - a.y);
    if (rx == 0 || ry == 0) return;
    const LONG cx = a.x, cy = b.y;
    const CRect box(cx - rx, cy - ry, cx + rx, cy + ry);
    // Counter-clockwise from the start radial to the end one.
    const bool fromB = (a.x < b.x && a.y < b.y) || (b.x < a.x && b.y < a.y);
    // With a (0, 0) and b (10, 5) the centre is (0, 5): a is at the top and b at the right, and
    // counter-clockwise from right to top is the wanted quarter. The other order would draw the
    // remaining three quarters.
    if (fromB) pDC->Arc(box, b, a);
    else pDC->Arc(box, a, b);
}

void CEditState::DrawRubberArc(CDC* pDC, POINT a, POINT b, POINT c, BOOL eraseOnly) {
    DrawQuarterArc(pDC, a, b);
    if (!eraseOnly) DrawQuarterArc(pDC, a, c);
}

void CEditState::DrawPointMarker(CDC* pDC, int x, int y) {
    // The null brush leaves the inside untouched; with R2_NOT a second call at the same point
    // removes the marker.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    const int oldRop = pDC->SetROP2(R2_NOT);
    pDC->Ellipse(x - 4, y - 4, x + 4, y + 4);
    pDC->SetROP2(oldRop);
    pDC->SelectObject(static_cast<CBrush*>(oldBrush));
}
