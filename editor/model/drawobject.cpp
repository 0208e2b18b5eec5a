/*
 * Decides whether a click hits a drawing, working in zoomed screen pixels. HitTest treats lines,
 * ellipses and arcs by their geometry; the remaining types are hit inside when filled or a
 * polygon, else near the border. A hit returns a rectangle, a miss an empty one.
 */
#include "editor/model/drawobject.h"

#include <cmath>

#include "editor/model/objecttypes.h"
#include "platform/base/carchive.h"

using namespace hmi;

IMPLEMENT_SERIAL(CDrawObject, CBaseObject, 1)

namespace {

// Outlines are hit within this many pixels either side.
constexpr int kBand = 5;
// A diagonal line is hit within this vertical distance.
constexpr int kLineReach = 10;

// Scales both half axes to 1. The size check prevents dividing by zero.
bool InEllipse(const CRect& r, CPoint p) {
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    const double a = r.Width() / 2.0, b = r.Height() / 2.0;
    const double dx = (p.x - (r.left + a)) / a, dy = (p.y - (r.top + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}

// Deflating a small rectangle leaves no inner area, so its whole inside hits.
bool OnOutline(CRect r, CPoint p) {
    CRect outer = r, inner = r;
    outer.InflateRect(kBand, kBand);
    inner.DeflateRect(kBand, kBand);
    return outer.PtInRect(p) && !inner.PtInRect(p);
}

}  // namespace

CRect CDrawObject::HitTest(CPoint point) {
    CRect r = GetZoomedRect();
    switch (m_type) {
        case kLine:
            if (r.left == r.right) {
                // A vertical line's rectangle has no width and contains no point; widening gives
                // the tests below an area.
                r.InflateRect(kBand, 0);
            } else if (r.top == r.bottom) {
                r.InflateRect(0, kBand);
            } else if (r.PtInRect(point)) {
                double k, c;
                if (m_drawStyle <= 1) {
                    k = double(r.bottom - r.top) / double(r.right - r.left);
                    c = r.bottom - k * r.right;
                } else {
                    k = double(r.bottom - r.top) / double(r.left - r.right);
                    c = r.bottom - k * r.left;
                }
                // For a line from (0,0) to (100,50), the point (40,28) is 28 - 20 = 8 off and
                // hits.
                const long offset = std::lround(std::trunc(point.y - (k * point.x + c)));
                if (std::labs(offset) <= kLineReach) return r;
            }
            break;
        case kEllipse: {
            if (m_filled && r.PtInRect(point)) return r;
            CRect outer = r, inner = r;
            outer.InflateRect(kBand, kBand);
            inner.DeflateRect(kBand, kBand);
            return InEllipse(outer, point) && !InEllipse(inner, point) ? r : CRect();
        }
        case kArc:
            return InEllipse(r, point) ? r : CRect();
        default:
            break;
    }
    if (m_filled || m_type == kPolygon) return r.PtInRect(point) ? r : CRect();
    return OnOutline(r, point) ? r : CRect();
}
