// A brush: solid, hollow, hatched or a pattern bitmap. A pattern brush keeps
// its own copy of the bitmap, tiled from the device context's brush origin;
// a monochrome pattern paints 0 bits in the text colour and 1 bits in the
// background colour of the context it fills in.
#pragma once

#include "platform/gdi/cgdiobject.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/surface.h"

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    int GetLogBrush(LOGBRUSH* logBrush) const;

    const LOGBRUSH& Log() const { return m_log; }
    const hmi::gdi::SurfacePtr& Pattern() const { return m_pattern; }

protected:
    void Clear() override { m_pattern.reset(); }

private:
    LOGBRUSH m_log;
    hmi::gdi::SurfacePtr m_pattern;
};
