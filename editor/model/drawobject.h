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
};
