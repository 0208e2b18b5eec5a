// A rectangular region in device coordinates, used for clipping.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/cgdiobject.h"

// Region kinds, as SelectClipRgn and GetClipBox report them.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)

public:
    CRgn() = default;

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
    int GetRgnBox(LPRECT rect) const;
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(LPCRECT rect) const;

private:
    CRect m_rect;
};
