// A font described by a LOGFONT and drawn without antialiasing. A negative
// height is the character height (the em), a positive one the cell height,
// both in logical units.
#pragma once

#include <QFont>

#include "platform/gdi/cgdiobject.h"
#include "platform/gdi/gdidefs.h"

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONT* logFont);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    // Height in tenths of a point at 96 pixels per inch.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName);
    int GetLogFont(LOGFONT* logFont) const;

    const LOGFONT& Log() const { return m_log; }

    // The Qt font for a device whose units are `scale` device pixels per
    // logical unit vertically.
    static QFont ToQFont(const LOGFONT& log, double scale);

private:
    LOGFONT m_log;
};
