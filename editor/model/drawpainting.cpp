// Painting of drawings: lines, rectangles, ellipses, arcs, polygons and
// scales, in screen pixels (panel pixels times the zoom), mapped into a
// preview cell when scaled.
#include <algorithm>
#include <vector>

#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/objecttypes.h"
#include "editor/model/paintsupport.h"
#include "editor/model/pointobject.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"
#include "platform/gdi/crgn.h"

using namespace hmi;

namespace {

// A straight line's clip test reaches this far across it.
constexpr int kPaintLineReach = 5;

// A pen of the drawing's style, or a solid one when the stored style is no
// pen style.
void MakePen(CPen& pen, BYTE style, int width, COLORREF color) {
    // CreatePen fails on an unknown style; the second call makes sure there is a pen to select.
    if (!pen.CreatePen(style, width, color)) pen.CreatePen(PS_SOLID, width, color);
}

// One tick of a round scale: from radius rho - k to rho at the angle, around
// (cx, cy); `sign` -1 mirrors it (the lower half arc).
struct RoundTicks {
    // rx and ry are the half axes of the ellipse on which the ticks end.
    int cx, cy, rx, ry, k, sign;

    // Angles run counter-clockwise from the right. Sines and cosines are integers scaled by 10000,
    // hence the divisions.
    void Draw(CDC* dc, double degrees) const {
        const LONGLONG s = CBaseObject::SinX10000(degrees), c = CBaseObject::CosX10000(degrees);
        // The radius of an ellipse at an angle is rx * ry / d. With rx = 100 and ry = 50, 0
        // degrees gives d = 50 and rho = 100, 90 degrees gives d = 100 and rho = 50.
        const LONGLONG d = CBaseObject::IntSqrt(s * s / 10000 * rx * rx / 10000 + c * c / 10000 * ry * ry / 10000);
        // d is 0 for an ellipse without extent, and the next step divides by it.
        if (d == 0) return;
        const LONGLONG rho = LONGLONG(rx) * ry / d;
        const LONGLONG inner = rho - k;
        dc->MoveTo(int(cx + sign * (inner * c / 10000)), int(cy - sign * (inner * s / 10000)));
        dc->LineTo(int(cx + sign * (rho * c / 10000)), int(cy - sign * (rho * s / 10000)));
    }
};

}  // namespace

// Selects the pen and brush that DrawLine, DrawPolygon and DrawScale paint with, so those helpers
// depend on being called from here.
void CDrawObject::Draw(CDC* dc, RECT clip, RECT src, RECT dst, BOOL scaled) {
    if (!dc) return;
    if (!IsNear(m_rect)) return;
    CRect r = GetZoomedRect();
    // An empty clip means no clipping, not that nothing is to be painted.
    if (!::IsRectEmpty(&clip)) {
        // A straight line's rectangle has no area and would intersect nothing, so it is widened
        // for the test.
        CRect reach = r;
        if (m_type == kLine && r.left == r.right) reach.InflateRect(kPaintLineReach, 0);
        else if (m_type == kLine && r.top == r.bottom) reach.InflateRect(0, kPaintLineReach);
        CRect cut;
        if (!cut.IntersectRect(&clip, &reach)) return;
    }
    if (m_type < kLine || m_type > kScale) {
        ReportText("An invalid Object !", kMessageWarning);
        return;
    }
    const ScreenMap map{src, dst, scaled != 0};
    if (!map.Usable()) return;
    // The pinned marker goes by the rectangle as it was before mapping into the cell.
    const CRect screen = r;
    if (scaled) r = map.Map(r);
    if (!IsNear(r)) return;

    const COLORREF penColor = g_context.PaletteColor(m_penColor);
    CPen pen;
    CBrush lineBrush;
    CPen* oldPen;
    CBrush* oldBrush;
    // A thick line is painted as a filled polygon, so its pen stays 1 wide and the brush has the
    // pen's colour. The other shapes take a hollow brush, which keeps the outline call from
    // covering the fill.
    if (m_type == kLine) {
        MakePen(pen, m_penStyle, 1, penColor);
        lineBrush.CreateSolidBrush(penColor);
        oldPen = dc->SelectObject(&pen);
        oldBrush = dc->SelectObject(&lineBrush);
    } else {
        MakePen(pen, m_penStyle, m_penWidth, penColor);
        oldPen = dc->SelectObject(&pen);
        oldBrush = static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
    }

    // Moves the outline inward by half the pen. For a rectangle from 10 to 50 and a pen of 3, the
    // outline runs from 11 to 50; GDI leaves out the right edge, so the pen is centred on 49 and
    // covers 48 to 50.
    const int h = m_penWidth / 2, a = m_penWidth % 2 == 0 ? 1 : 0;
    bool painted = true;
    switch (m_type) {
    case kLine:
        painted = !(m_rect.left == m_rect.right && m_rect.top == m_rect.bottom);
        if (painted) DrawLine(dc, r, dst);
        break;
    case kRectangle:
    case kEllipse: {
        const bool box = m_type == kRectangle;
        const CRect outline(r.left + h, r.top + h, (box ? r.right + 1 : r.right) - h + a,
                            (box ? r.bottom + 1 : r.bottom) - h + a);
        if (m_filled) {
            const RECT fill{outline.left, outline.top, outline.right - 1, outline.bottom - 1};
            g_context.FillShapePattern(dc, fill, m_fillPattern, m_fillColor, m_backColor, m_type, nullptr, 0);
        }
        if (box) {
            dc->Rectangle(&outline);
        } else {
            dc->Ellipse(&outline);
            // Takes the clip region off dc, so that the marker painted afterwards is not cut to a
            // region.
            dc->SelectClipRgn(nullptr);
        }
        break;
    }
    case kArc: {
        // Each style is a quarter of an ellipse twice as wide and high as the rectangle, centred
        // on one of its corners. GDI draws counter-clockwise by default, so the order of the two
        // end points picks the quarter.
        const int L = r.left, T = r.top, R = r.right, B = r.bottom, q = h;
        switch (m_drawStyle) {
        // With a rectangle from (0,0) to (100,50) the ellipse spans (-100,0) to (100,100), and the
        // arc runs from (100,50) up to (0,0).
        case 0: dc->Arc(2 * L - R + q, T + q, R - q, 2 * B - T + q, R, B, L, T); break;
        case 1: dc->Arc(2 * R - L - q, B - q, L + q, 2 * T - B - q, L, T, R, B); break;
        case 2: dc->Arc(L + q, T + q, 2 * R - L - q, 2 * B - T - q, R, T, L, B); break;
        default: dc->Arc(R - q, B - q, 2 * L - R + q, 2 * T - B + q, L, B, R, T); break;
        }
        break;
    }
    case kPolygon:
        painted = !m_points.IsEmpty();
        if (painted) DrawPolygon(dc, src, dst, scaled);
        break;
    case kScale:
        // DrawScale divides by the number of divisions, so 0 must not get there.
        painted = m_scaleStyle <= 5 && m_scaleDivisions != 0;
        if (painted) DrawScale(dc, r);
        break;
    default: break;
    }
    // pen and lineBrush are destroyed on return and must not be selected in dc then. A new early
    // return therefore belongs above the selection.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    if (painted) DrawPinnedMarker(dc, screen);
}

void CDrawObject::DrawLine(CDC* dc, const CRect& r, const RECT& dst) {
    const bool vertical = r.left == r.right, horizontal = r.top == r.bottom;
    if ((vertical || horizontal) && m_penWidth <= 1) {
        dc->MoveTo(r.left, r.top);
        // LineTo leaves out its end point; the extra pixel brings the line to the rectangle's
        // edge.
        if (vertical) dc->LineTo(r.left, r.bottom + 1);
        else dc->LineTo(r.right + 1, r.top);
        return;
    }
    POINT corners[4];
    if (!ThickLineCorners(r.left, r.top, r.right, r.bottom, corners)) return;
    if ((vertical || horizontal) && !::IsRectEmpty(&dst)) {
        // Keep a thick straight line inside the preview cell: shift it across
        // itself, keeping its width.
        auto across = [&](POINT& p) -> LONG& { return vertical ? p.x : p.y; };
        LONG low = across(corners[0]), high = low;
        for (POINT& p : corners) {
            low = std::min(low, across(p));
            high = std::max(high, across(p));
        }
        const LONG first = vertical ? dst.left : dst.top, last = vertical ? dst.right : dst.bottom;
        LONG shift = 0;
        // With the cell starting at 20, a line covering 17 to 23 moves by 3 to 20 to 26. A line
        // thicker than the cell starts at its first edge and sticks out at the other.
        if (low < first) shift = first - low;
        else if (high > last) shift = last - high;
        for (POINT& p : corners) across(p) += shift;
    }
    dc->Polygon(corners, 4);
}

void CDrawObject::DrawPolygon(CDC* dc, const RECT& src, const RECT& dst, BOOL scaled) {
    // Vertices are panel coordinates: mapped first, then zoomed.
    const ScreenMap map{src, dst, scaled != 0};
    const int zoom = Zoom();
    std::vector<POINT> points;
    points.reserve(size_t(m_points.GetCount()));
    for (POSITION pos = m_points.GetHeadPosition(); pos;) {
        const auto* p = static_cast<const CPointObject*>(m_points.GetNext(pos));
        const int x = map.X(p->x), y = map.Y(p->y);
        // One vertex too far out drops the whole polygon. The test comes before the multiplication
        // by the zoom.
        if (!IsNear(x) || !IsNear(y)) return;
        points.push_back(POINT{x * zoom, y * zoom});
    }
    const int count = int(points.size());
    if (m_filled)
        g_context.FillShapePattern(dc, m_rect, m_fillPattern, m_fillColor, m_backColor, kPolygon, points.data(), count);
    dc->Polygon(points.data(), count);
}

void CDrawObject::DrawScale(CDC* dc, const CRect& r) {
    const int a = r.left, t = r.top, b = r.right, u = r.bottom;
    // cx is the middle across; the half scales put their centre on the bottom or top edge, the
    // round ones at half height.
    const int c = (b - a) / 2, cx = a + c, height = u - t, e = height / 2;
    const int n = m_scaleDivisions, k = m_scaleTickLength;
    switch (m_scaleStyle) {
    case 0: {
        const RoundTicks ticks{cx, u, c, height, k, 1};
        // n divisions have n + 1 ticks: 4 give 0, 45, 90, 135 and 180 degrees.
        for (int i = 0; i <= n; ++i) ticks.Draw(dc, 180.0 * i / n);
        // The arc is inset by the tick length, so the ticks stand outward from it. Its ellipse
        // reaches below the rectangle, and the end points select the upper half.
        dc->Arc(a + k, t + k, b - k, 2 * u - k - t, b, u, a, u);
        break;
    }
    case 1: {
        const double step = double(height + 1) / n;
        for (int i = 0; i <= n; ++i) {
            const int y = t + int(i * step);
            // The last step lands one pixel past the edge: height 99 with 4 divisions steps by 25
            // and ends at t + 100. It is skipped, and the line at u closes the scale.
            if (y > u) continue;
            dc->MoveTo(a, y);
            dc->LineTo(b, y);
        }
        dc->MoveTo(a, u);
        dc->LineTo(b, u);
        break;
    }
    case 2: {
        const double step = double(b - a + 1) / n;
        for (int i = 0; i <= n; ++i) {
            const int x = a + int(i * step);
            if (x > b) continue;
            dc->MoveTo(x, t);
            dc->LineTo(x, u);
            dc->MoveTo(b, t);
            dc->LineTo(b, u);
        }
        break;
    }
    case 3: {
        // sign -1 turns the ticks by half a circle about the top edge's middle, so 90 degrees
        // points down.
        const RoundTicks ticks{cx, t, c, height, k, -1};
        for (int i = 0; i <= n; ++i) ticks.Draw(dc, 180.0 * i / n);
        dc->Arc(a + k, 2 * t + k - u, b - k, u - k, a, t, b, t);
        break;
    }
    case 4: {
        const RoundTicks ticks{cx, t + e, c, e, k, 1};
        for (int i = 0; i <= n; ++i) ticks.Draw(dc, 360.0 * i / n);
        dc->Ellipse(a + k, t + k, b - k, u - k);
        break;
    }
    case 5: {
        const RoundTicks ticks{cx, t + e, c, e, k, 1};
        // Spreads the ticks over 270 degrees, open at the bottom: 3 divisions give -45, 45, 135
        // and 225.
        for (int i = 0; i <= n; ++i) ticks.Draw(dc, i == n ? 225.0 : -45.0 + 270.0 * i / n);
        dc->Arc(a + k, t + k, b - k, u - k, b - k, u - k, a + k, u - k);
        break;
    }
    default: break;
    }
}
