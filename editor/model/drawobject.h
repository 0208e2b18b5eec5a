// Lines, rectangles, ellipses, arcs, polygons and scales: screen objects
// with no members of their own that add hit testing for the editing view.
#pragma once

#include "editor/model/baseobject.h"

class CDrawObject : public CBaseObject {
    DECLARE_SERIAL(CDrawObject)

public:
    CDrawObject() = default;

    // The drawing's screen rectangle when (x, y) in screen pixels hits it,
    // else an empty rectangle.
    CRect HitTest(CPoint point) override;
    // Paints the drawing (drawpainting.cpp).
    void Draw(CDC* dc, RECT clip, RECT src, RECT dst, BOOL scaled) override;

private:
    void DrawLine(CDC* dc, const CRect& r, const RECT& dst);
    void DrawPolygon(CDC* dc, const RECT& src, const RECT& dst, BOOL scaled);
    void DrawScale(CDC* dc, const CRect& r);
};
