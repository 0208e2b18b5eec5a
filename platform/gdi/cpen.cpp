/*
 * Fills a pen's LOGPEN, with both creation calls going through the same checks, and copies it out
 * on request.
 */
#include "platform/gdi/cpen.h"

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (GetSafeHandle() || style < PS_SOLID || style > PS_INSIDEFRAME) return FALSE;
    m_log.lopnStyle = UINT(style);
    m_log.lopnWidth = width < 0 ? 0 : width;
    // Keeps the low 24 bits, so whatever the top byte held never reaches the stored colour.
    m_log.lopnColor = color & 0x00FFFFFF;
    MarkCreated(true);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
    return logPen ? CreatePen(int(logPen->lopnStyle), logPen->lopnWidth, logPen->lopnColor) : FALSE;
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    if (!GetSafeHandle() || !logPen) return 0;
    *logPen = m_log;
    return int(sizeof(LOGPEN));
}
