/*
 * Prepares drawing objects for the compiled file: one function brings a rectangle into the window,
 * the other writes it with the object's style as a fixed-layout element. The clamp has to run
 * first, because it puts the corners in order and the element writer then swaps them again to
 * express direction.
 */
#include "editor/compiler/drawingelement.h"

#include <algorithm>
#include <utility>

#include "editor/model/baseobject.h"
#include "editor/model/objecttypes.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;

namespace hmi::compiler {

// In a 640 by 480 window, left -5 and right 700 become 0 and 639; with keep set, right stays 700.
void ClampRect(CRect& r, CSize window, bool keep) {
    for (LONG* v : {&r.left, &r.top, &r.right, &r.bottom}) *v = std::max<LONG>(*v, 0);
    if (!keep) {
        // The inner maximum keeps a window of zero width from giving a last column of -1.
        const LONG lastColumn = std::max<LONG>(window.cx - 1, 0);
        const LONG lastRow = std::max<LONG>(window.cy - 1, 0);
        for (LONG* v : {&r.left, &r.right}) *v = std::min(*v, lastColumn);
        for (LONG* v : {&r.top, &r.bottom}) *v = std::min(*v, lastRow);
    }
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

void BuildDrawingElement(BYTE* out, const CBaseObject& object, const CRect& r, WORD pointItem) {
    LONG x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    // Lines and arcs carry their direction in the order of the corners.
    if (object.m_type == kLine && object.m_drawStyle >= 2) {
        // Corners (10, 20) and (50, 60) are stored as (50, 20) and (10, 60), which is the other
        // diagonal.
        std::swap(x1, x2);
    } else if (object.m_type == kArc) {
        switch (object.m_drawStyle) {
            case 0: break;
            case 1: std::swap(x1, x2); std::swap(y1, y2); break;
            case 2: std::swap(x1, x2); break;
            default: std::swap(y1, y2); break;
        }
    }
    PutLE16(out + of::kElementX1, WORD(x1));
    PutLE16(out + of::kElementY1, WORD(y1));
    PutLE16(out + of::kElementX2, WORD(x2));
    PutLE16(out + of::kElementY2, WORD(y2));
    BYTE kind = of::kElementLine;
    switch (object.m_type) {
        case kRectangle: kind = of::kElementRectangle; break;
        case kEllipse: kind = of::kElementEllipse; break;
        case kArc: kind = of::kElementArc; break;
        case kPolygon: kind = of::kElementPolygon; break;
        // Types not listed keep the line kind set above.
        default: break;
    }
    out[of::kElementKind] = kind;
    const bool outline = kind == of::kElementLine || kind == of::kElementArc;
    out[of::kElementFillColour] = outline ? 0 : BYTE(object.m_fillColor);
    out[of::kElementFillPattern] = outline ? 0 : object.m_filled ? object.m_fillPattern : of::kNotFilled;
    out[of::kElementBackColour] = outline ? 0 : BYTE(object.m_backColor);
    // A pen style other than 0 is stored as width 0, whatever the object's own width.
    out[of::kElementPenWidth] = object.m_penStyle != 0 ? 0 : object.m_penWidth;
    out[of::kElementPenColour] = BYTE(object.m_penColor);
    PutLE16(out + of::kElementItem, pointItem);
}

}  // namespace hmi::compiler
