/*
 * Keeps a region as a single rectangle with ordered edges, or all zeros when empty. Queries and
 * moves report RGN_ERROR or FALSE until a create call has marked the object, while SetRectRgn
 * stores its rectangle without that check.
 */
#include "platform/gdi/crgn.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    if (GetSafeHandle()) return FALSE;
    SetRectRgn(left, top, right, bottom);
    MarkCreated(true);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    m_rect.SetRect(left, top, right, bottom);
    // Must precede the empty test, which would take swapped edges for an empty rectangle:
    // (50,30,10,10) becomes (10,10,50,30) and survives.
    m_rect.NormalizeRect();
    if (m_rect.IsRectEmpty()) m_rect.SetRectEmpty();
}

int CRgn::GetRgnBox(LPRECT rect) const {
    if (!GetSafeHandle()) return RGN_ERROR;
    if (rect) *rect = m_rect;
    return m_rect.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CRgn::OffsetRgn(int dx, int dy) {
    if (!GetSafeHandle()) return RGN_ERROR;
    if (!m_rect.IsRectEmpty()) m_rect.OffsetRect(dx, dy);
    return m_rect.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CRgn::PtInRegion(int x, int y) const { return GetSafeHandle() && m_rect.PtInRect(CPoint(x, y)); }

BOOL CRgn::RectInRegion(LPCRECT rect) const {
    if (!GetSafeHandle() || !rect) return FALSE;
    CRect r;
    return r.IntersectRect(&m_rect, rect);
}
