/*
 * Describes a brush by a LOGBRUSH plus, for pattern brushes, a private copy of the bitmap's
 * pixels. Each create function works only on an object that holds no brush yet and marks it
 * created at the end. CDC::SelectObject copies the description and shares the pattern.
 */
#include "platform/gdi/cbrush.h"

#include "platform/gdi/cbitmap.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (GetSafeHandle()) return FALSE;
    // The mask keeps the three colour bytes and drops the top one.
    m_log = {BS_SOLID, color & 0x00FFFFFF, 0};
    MarkCreated(true);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    if (GetSafeHandle() || hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return FALSE;
    m_log = {BS_HATCHED, color & 0x00FFFFFF, std::uintptr_t(hatch)};
    MarkCreated(true);
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    if (GetSafeHandle() || !bitmap || !bitmap->Surface()) return FALSE;
    m_pattern = std::make_shared<hmi::gdi::Surface>(*bitmap->Surface());
    // Copying a Surface still shares the image data; detaching gives the brush its own pixels, so
    // later drawing into the bitmap leaves the pattern alone.
    m_pattern->image.detach();
    m_log = {BS_PATTERN, 0, 0};
    MarkCreated(true);
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush || GetSafeHandle()) return FALSE;
    switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(logBrush->lbHatch), logBrush->lbColor);
    case BS_NULL:
        m_log = {BS_NULL, 0, 0};
        MarkCreated(true);
        return TRUE;
    // Pattern styles end here as well: they need CreatePatternBrush.
    default: return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    if (!GetSafeHandle() || !logBrush) return 0;
    *logBrush = m_log;
    return int(sizeof(LOGBRUSH));
}
