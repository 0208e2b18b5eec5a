// A pen: style, width in logical units (0 and 1 draw one pixel) and colour.
#pragma once

#include "platform/gdi/cgdiobject.h"
#include "platform/gdi/gdidefs.h"

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)

public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    int GetLogPen(LOGPEN* logPen) const;

    const LOGPEN& Log() const { return m_log; }

private:
    LOGPEN m_log;
};
