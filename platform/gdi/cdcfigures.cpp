// Lines, figures and filled rectangles: each figure is rasterised into a
// Coverage and painted once with the pen and brush.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/cdc.h"
#include "platform/gdi/coverage.h"
#include "platform/gdi/rop.h"

using hmi::gdi::Coverage;
using hmi::gdi::DashPattern;
using hmi::gdi::DevPoint;
using hmi::gdi::DevRect;

namespace {

// 8 x 8 hatch bits; bit x of row y set draws the hatch line there.
bool HatchBit(int hatch, int x, int y) {
    // The two diagonals run corner to corner of the cell, x == y from top left and x + y == 7 from
    // top right, so they join up when the 8 x 8 cell repeats. An unknown hatch value sets no bit.
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}


// Brings an angle into one positive turn so that angles can be compared and sorted. fmod keeps the
// sign of its argument, hence the extra turn for negative results: -pi/2 becomes 3pi/2.
double WrapAngle(double a) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Relies on the dash styles being consecutive values. PS_SOLID, PS_NULL and PS_INSIDEFRAME lie
// outside the range and count as unstyled.
bool IsStyled(int style) { return style >= PS_DASH && style <= PS_DASHDOTDOT; }

// Styles an unordered outline (ellipses, arcs) by walking it
// counter-clockwise from the start angle.
void DashByAngle(Coverage& outline, double cx, double cy, double start, int style) {
    std::vector<DevPoint> pixels = outline.Pixels();
    std::vector<std::pair<double, DevPoint>> order;
    order.reserve(pixels.size());
    // Device y grows downwards, so it is negated to make angles grow counter-clockwise on screen.
    // Subtracting start before wrapping gives the pixel in the start direction a key near 0, so
    // the dash pattern begins there.
    for (const auto& p : pixels) order.push_back({WrapAngle(std::atan2(-(p.y - cy), p.x - cx) - start), p});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    DashPattern dash(style);
    // Gap pixels are marked kGap instead of being removed, because PaintPen paints them in the
    // background colour when the background mode is OPAQUE.
    for (const auto& [angle, p] : order) outline.Set(p.x, p.y, dash.NextIsInk() ? Coverage::kInk : Coverage::kGap);
}

// Every pixel of r (inside the surface) mixed with ink by the mix mode.
void RopRect(QImage& image, const DevRect& r, int rop2, DWORD ink) {
    // No bounds are checked here: the caller must have clipped r to the surface, or the row
    // pointers run outside the image.
    for (int y = r.top; y < r.bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // R2_COPYPEN does not depend on the old pixel, so the row is filled without reading it.
        // The other modes go through Rop2 pixel by pixel, with alpha forced back to opaque.
        if (rop2 == R2_COPYPEN) {
            std::fill(row + r.left, row + r.right, QRgb(0xFF000000 | ink));
            continue;
        }
        for (int x = r.left; x < r.right; ++x) row[x] = 0xFF000000 | hmi::gdi::Rop2(rop2, ink, row[x]);
    }
}

// Every pixel of r (inside the surface) mixed with the brush tile laid from
// origin; transparent tile pixels (a hatch's gaps) are left alone.
void TileRect(QImage& image, const DevRect& r, const QImage& tile, POINT origin, int rop2) {
    const int tw = tile.width(), th = tile.height();
    // A one-pixel tile is a plain colour, so the origin does not matter and RopRect can do the
    // work. A transparent one paints nothing.
    if (tw == 1 && th == 1) {
        const QRgb t = tile.pixel(0, 0);
        if (qAlpha(t) != 0) RopRect(image, r, rop2, t & hmi::gdi::kRgbMask);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* tileRow = reinterpret_cast<const QRgb*>(tile.constScanLine(hmi::gdi::WrapIndex(y - origin.y, th)));
        // The tile column is wrapped once at the left edge and then stepped, returning to 0 after
        // tw - 1. This gives the same column as wrapping x - origin.x for each pixel.
        for (int x = r.left, tx = hmi::gdi::WrapIndex(r.left - origin.x, tw); x < r.right; ++x, tx = tx + 1 == tw ? 0 : tx + 1) {
            const QRgb t = tileRow[tx];
            if (qAlpha(t) == 0) continue;
            row[x] = 0xFF000000 | hmi::gdi::Rop2(rop2, t & hmi::gdi::kRgbMask, row[x]);
        }
    }
}

}  // namespace

// Pen width in device pixels, at least 1. Widths up to 1 stay one pixel whatever the scale, so
// with m_deviceScale 2 in MM_TEXT a width of 1 gives 1 but a width of 2 gives 4. Other modes use
// the horizontal scale alone, without its sign: width 10 at ScaleX -0.25 and device scale 2 gives
// 5.
int CDC::PenWidth() const {
    const int w = m_state.pen.lopnWidth;
    if (w <= 1) return 1;
    if (m_state.mapMode == MM_TEXT) return w * m_deviceScale;
    return std::max(1, int(std::lround(w * std::fabs(ScaleX()) * m_deviceScale)));
}

// Turns a brush into an image to be repeated over the surface. A pixel with alpha 0 means "leave
// the surface alone", and a null image means there is nothing to paint with. The text colour,
// background colour and background mode are read from the context now, so a tile must not be kept
// across changes to them.
QImage CDC::BrushTile(const LOGBRUSH& brush, const hmi::gdi::SurfacePtr& pattern) const {
    auto opaque = [](DWORD p) { return QRgb(0xFF000000 | p); };
    switch (brush.lbStyle) {
    case BS_SOLID: {
        QImage tile(1, 1, QImage::Format_ARGB32);
        tile.setPixel(0, 0, opaque(InkPixel(brush.lbColor)));
        return tile;
    }
    case BS_HATCHED: {
        QImage tile(8, 8, QImage::Format_ARGB32);
        const QRgb line = opaque(InkPixel(brush.lbColor));
        // Zero has alpha 0, so in transparent mode the painters skip the gaps between hatch lines.
        // In OPAQUE mode the gaps are real pixels in the background colour.
        const QRgb back = m_state.bkMode == OPAQUE ? opaque(InkPixel(m_state.bkColor)) : 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(int(brush.lbHatch), x, y) ? line : back);
        return tile;
    }
    case BS_PATTERN: {
        // A pattern brush without a bitmap gives the same null tile as a hollow brush, so callers
        // need one test for both.
        if (!pattern || pattern->image.isNull()) return {};
        const QImage& src = pattern->image;
        QImage tile(src.size(), QImage::Format_ARGB32);
        const QRgb text = opaque(InkPixel(m_state.textColor)), back = opaque(InkPixel(m_state.bkColor));
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const DWORD p = src.pixel(x, y) & hmi::gdi::kRgbMask;
                // A monochrome pattern carries no colours of its own: 0 pixels take the text
                // colour and the others the background colour, the same mapping that Transfer
                // uses. A colour pattern keeps its colours unless this surface is monochrome,
                // where MonoPixel reduces them.
                if (pattern->mono)
                    tile.setPixel(x, y, p ? back : text);
                else
                    tile.setPixel(x, y, opaque(IsMonochrome() ? hmi::gdi::MonoPixel(p) : p));
            }
        return tile;
    }
    default: return {};
    }
}

void CDC::PaintPen(const Coverage& coverage) {
    QImage* image = Image();
    if (!image || m_state.pen.lopnStyle == PS_NULL) return;
    // Clipping to both the coverage box and the clip box keeps the cell pointer and the pixel
    // pointer below inside their buffers.
    const DevRect area = coverage.Box().Intersected(ClipBox());
    if (area.Empty()) return;
    const DWORD ink = InkPixel(m_state.pen.lopnColor);
    const bool gaps = m_state.bkMode == OPAQUE;
    const DWORD gap = InkPixel(m_state.bkColor);
    const int rop2 = m_state.rop2;
    const int n = area.Width();
    for (int y = area.top; y < area.bottom; ++y) {
        // A coverage row starts at the box's left edge, not at the clip's. With the box at -3 and
        // the clip at 0 the pointer skips 3 cells, so index 0 means area.left for both cells and
        // row.
        const std::uint8_t* cells = coverage.Row(y) + (area.left - coverage.Box().left);
        QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y)) + area.left;
        Coverage::ForEachRun(cells, n, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                // One run may hold ink and gap cells together, so each cell is tested. Gaps are
                // mixed with the same mode as the ink, and left untouched unless the background
                // mode is OPAQUE.
                const bool isInk = cells[i] == Coverage::kInk;
                if (isInk || gaps) row[i] = 0xFF000000 | hmi::gdi::Rop2(rop2, isInk ? ink : gap, row[i]);
            }
        });
    }
}

// Fills the marked cells from the tile, which is anchored at brushOrg and not at the figure, so
// neighbouring figures painted with the same brush line up. The mix mode is a parameter;
// PaintClosedFigure passes the context's own.
void CDC::PaintBrush(const Coverage& coverage, const QImage& tile, int rop2) {
    QImage* image = Image();
    if (!image || tile.isNull()) return;
    const DevRect area = coverage.Box().Intersected(ClipBox());
    if (area.Empty()) return;
    const int tw = tile.width(), th = tile.height();
    const int n = area.Width();
    const bool solid = tw == 1 && th == 1;
    // Reading pixel (0, 0) is valid because a null tile has already returned.
    const QRgb solidPixel = tile.pixel(0, 0);
    if (solid && qAlpha(solidPixel) == 0) return;
    const int tx0 = hmi::gdi::WrapIndex(area.left - m_state.brushOrg.x, tw);
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* cells = coverage.Row(y) + (area.left - coverage.Box().left);
        QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y)) + area.left;
        if (solid) {
            const DWORD fill = solidPixel & hmi::gdi::kRgbMask;
            Coverage::ForEachRun(cells, n, [&](int begin, int end) {
                if (rop2 == R2_COPYPEN) {
                    std::fill(row + begin, row + end, QRgb(0xFF000000 | fill));
                    return;
                }
                for (int i = begin; i < end; ++i) row[i] = 0xFF000000 | hmi::gdi::Rop2(rop2, fill, row[i]);
            });
            continue;
        }
        const auto* tileRow = reinterpret_cast<const QRgb*>(tile.constScanLine(hmi::gdi::WrapIndex(y - m_state.brushOrg.y, th)));
        Coverage::ForEachRun(cells, n, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                // tx0 is the tile column under area.left and i counts from there, so a plain
                // remainder is enough as long as tx0 is not negative.
                const QRgb t = tileRow[(tx0 + i) % tw];
                if (qAlpha(t) == 0) continue;
                row[i] = 0xFF000000 | hmi::gdi::Rop2(rop2, t & hmi::gdi::kRgbMask, row[i]);
            }
        });
    }
}

void CDC::PaintClosedFigure(Coverage& region, Coverage& outline) {
    const QImage tile = BrushTile(m_state.brush, m_state.brushPattern);
    // A hollow brush paints nothing inside: the outline alone is drawn.
    if (!tile.isNull()) {
        // Outline pixels are taken out of the fill so that each pixel is mixed once. Under
        // R2_XORPEN, for instance, brush and pen would otherwise both act on the border. This
        // changes the caller's region.
        region.Subtract(outline);
        PaintBrush(region, tile, m_state.rop2);
    }
    // With a PS_NULL pen this returns without painting. The figure methods also leave the outline
    // empty in that case, so the subtraction above removes nothing from the fill.
    PaintPen(outline);
}

// Makes an empty coverage big enough for the figure plus its widened pen. Cutting it to the clip
// box bounds the memory by what can be seen, not by the coordinates. The clip box is inflated too,
// because a line just outside it can reach inside once widened: with a pen width of 5 the margin
// is 7.
Coverage CDC::StrokeBox(const DevRect& bounds) const {
    const int margin = PenWidth() + 2;
    return Coverage(bounds.Inflated(margin).Intersected(ClipBox().Inflated(margin)));
}

// Converts points to device pixels and reports their bounding box, whose right and bottom are
// exclusive. The callers have checked that there are at least two points.
std::vector<DevPoint> CDC::DevicePoints(const POINT* points, int count, DevRect& bounds) const {
    std::vector<DevPoint> out;
    out.reserve(std::size_t(count));
    // The limits start inverted so that the first point replaces them. They are 64-bit so that
    // adding 1 to the largest int cannot overflow.
    std::int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int i = 0; i < count; ++i) {
        const DevPoint p = ToDevice(points[i].x, points[i].y);
        out.push_back(p);
        left = std::min<std::int64_t>(left, p.x);
        top = std::min<std::int64_t>(top, p.y);
        right = std::max<std::int64_t>(right, std::int64_t(p.x) + 1);
        bottom = std::max<std::int64_t>(bottom, std::int64_t(p.y) + 1);
    }
    // Far beyond any surface; keeps the margins added later inside int.
    static constexpr std::int64_t kFar = std::int64_t(1) << 30;
    // Only the box is limited; the returned points keep their full values. A point at x =
    // 2000000000 gives a bound of 1073741824.
    auto clamp = [](std::int64_t v) { return int(std::clamp(v, -kFar, kFar)); };
    bounds = {clamp(left), clamp(top), clamp(right), clamp(bottom)};
    return out;
}

// Stores the new position and returns the old one, in logical coordinates.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y) {
    POINT points[2] = {m_state.position, {x, y}};
    const BOOL ok = Polyline(points, 2);
    // The position moves even when Polyline fails, so a following LineTo still starts from this
    // point.
    m_state.position = CPoint(x, y);
    return ok;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    if (!Image()) return FALSE;
    DevRect bounds;
    const std::vector<DevPoint> pts = DevicePoints(points, count, bounds);
    const int w = PenWidth();
    Coverage line = StrokeBox(bounds);
    // Dash styles apply to one-pixel pens; wider pens are drawn solid. One DashPattern serves all
    // segments, so the dashes carry on across corners and do not restart at each point.
    DashPattern dash(w == 1 ? int(m_state.pen.lopnStyle) : PS_SOLID);
    // A wide pen is a round tip swept along the path, ends included.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) line.AddLine(pts[i], pts[i + 1], w > 1, &dash);
    // The whole path is widened before the single PaintPen call, so pixels where segments meet or
    // cross are mixed once and do not cancel out under an exclusive-or mode.
    if (w > 1) line = line.Dilated(w);
    PaintPen(line);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2 || !Image()) return FALSE;
    DevRect bounds;
    const std::vector<DevPoint> pts = DevicePoints(points, count, bounds);
    const int w = PenWidth();
    // Both coverages come from the same bounds, so fill and outline share one box.
    Coverage region = StrokeBox(bounds), outline = StrokeBox(bounds);
    region.AddPolygon(pts, m_state.polyFillMode == WINDING);
    // Without a pen the outline stays empty and the brush gets the whole region.
    if (m_state.pen.lopnStyle != PS_NULL) {
        DashPattern dash(w == 1 ? int(m_state.pen.lopnStyle) : PS_SOLID);
        // The remainder closes the figure: three points give the sides 0-1, 1-2 and 2-0.
        for (std::size_t i = 0; i < pts.size(); ++i) outline.AddLine(pts[i], pts[(i + 1) % pts.size()], false, &dash);
        if (w > 1) outline = outline.Dilated(w);
    }
    PaintClosedFigure(region, outline);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!Image()) return FALSE;
    DevRect r = ToDevice(left, top, right, bottom);
    // An empty rectangle counts as success with nothing drawn.
    if (r.Empty()) return TRUE;
    const int w = PenWidth();
    const int style = int(m_state.pen.lopnStyle);
    // The shortcut needs both sides to be at least 2 pixels long, or opposite edges would be the
    // same pixels and be mixed twice. Dashed, wide and null pens go through coverages below.
    if (w == 1 && style != PS_NULL && !IsStyled(style) && r.Width() >= 2 && r.Height() >= 2) {
        // A one-pixel solid outline is the rectangle's border, each pixel
        // once; the brush fills what it encloses.
        QImage& image = *Image();
        const DevRect clip = ClipBox();
        const QImage tile = BrushTile(m_state.brush, m_state.brushPattern);
        if (!tile.isNull())
            TileRect(image, DevRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}.Intersected(clip), tile,
                     m_state.brushOrg, m_state.rop2);
        const DWORD ink = InkPixel(m_state.pen.lopnColor);
        // The top and bottom rows take the corners and the side columns stop short of them. A 4 x
        // 3 rectangle gives 4 + 4 + 1 + 1 = 10 border pixels and leaves 2 inside for the brush.
        const DevRect sides[] = {{r.left, r.top, r.right, r.top + 1},
                                 {r.left, r.bottom - 1, r.right, r.bottom},
                                 {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                                 {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
        for (const DevRect& side : sides) RopRect(image, side.Intersected(clip), m_state.rop2, ink);
        return TRUE;
    }
    Coverage region = StrokeBox(r), outline = StrokeBox(r);
    if (m_state.pen.lopnStyle == PS_NULL) {
        // Without a pen the fill is one pixel smaller to the right and bottom.
        region.AddRect({r.left, r.top, r.right - 1, r.bottom - 1});
    } else {
        region.AddRect(r);
        DashPattern dash(w == 1 ? int(m_state.pen.lopnStyle) : PS_SOLID);
        // Corners are pixel positions, while the rectangle's right and bottom are exclusive, hence
        // the - 1.
        const DevPoint corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        for (int i = 0; i < 4; ++i) outline.AddLine(corners[i], corners[(i + 1) % 4], false, &dash);
        // A rectangle one pixel wide or high has no inside, so all of it belongs to the outline.
        if (r.Width() == 1 || r.Height() == 1) outline.AddRect(r);
        if (w > 1) outline = outline.Dilated(w);
    }
    PaintClosedFigure(region, outline);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!Image()) return FALSE;
    DevRect r = ToDevice(left, top, right, bottom);
    if (r.Empty()) return TRUE;
    Coverage region = StrokeBox(r), outline = StrokeBox(r);
    if (m_state.pen.lopnStyle == PS_NULL) {
        region.AddEllipse({r.left, r.top, r.right - 1, r.bottom - 1});
    } else {
        region.AddEllipse(r);
        // The outline is taken from the filled shape itself, so pen and brush agree on where the
        // edge lies.
        outline = region.Boundary();
        const int w = PenWidth();
        // The boundary is a set of pixels without a drawing order, so dashes are laid by angle,
        // starting at the rightmost point. The centre is that of the pixel centres: edges 0 and 10
        // give 4.5.
        if (w == 1 && IsStyled(int(m_state.pen.lopnStyle)))
            DashByAngle(outline, (r.left + r.right - 1) / 2.0, (r.top + r.bottom - 1) / 2.0, 0, int(m_state.pen.lopnStyle));
        if (w > 1) outline = outline.Dilated(w);
    }
    PaintClosedFigure(region, outline);
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    if (!Image()) return FALSE;
    DevRect r = ToDevice(left, top, right, bottom);
    if (r.Empty()) return TRUE;
    // Corner sizes are lengths, so the sign of a mirrored axis is dropped: a height of 10 with
    // ScaleY -0.5 and device scale 2 gives -10, then 10.
    const int cw = std::abs(int(std::lround(width * (m_state.mapMode == MM_TEXT ? 1.0 : ScaleX()) * m_deviceScale)));
    const int ch = std::abs(int(std::lround(height * (m_state.mapMode == MM_TEXT ? 1.0 : ScaleY()) * m_deviceScale)));
    Coverage region = StrokeBox(r), outline = StrokeBox(r);
    if (m_state.pen.lopnStyle == PS_NULL) {
        region.AddRoundRect({r.left, r.top, r.right - 1, r.bottom - 1}, cw, ch);
    } else {
        region.AddRoundRect(r, cw, ch);
        outline = region.Boundary();
        if (PenWidth() > 1) outline = outline.Dilated(PenWidth());
    }
    PaintClosedFigure(region, outline);
    return TRUE;
}

// Arc, Pie and Chord share DrawArcFigure and differ in the kind they pass.
BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcFigure(0, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcFigure(1, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcFigure(2, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

// kind 0 arc, 1 pie, 2 chord.
BOOL CDC::DrawArcFigure(int kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!Image()) return FALSE;
    const DevRect r = ToDevice(left, top, right, bottom);
    if (r.Empty()) return TRUE;
    // The start and end points give directions from the centre and need not lie on the ellipse.
    const DevPoint s = ToDevice(xStart, yStart), e = ToDevice(xEnd, yEnd);
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double a0 = std::atan2(-(s.y - cy), s.x - cx);
    // The sweep runs counter-clockwise from start to end. From the right to the top it is a
    // quarter turn; with the points swapped it is three quarters.
    double sweep = WrapAngle(std::atan2(-(e.y - cy), e.x - cx) - a0);
    // Equal directions mean the complete ellipse, not an empty arc.
    if (sweep < 1e-12) sweep = 2 * std::numbers::pi;
    auto inSweep = [&](int x, int y) {
        // The centre pixel has no meaningful direction, so it is always kept; a pie would
        // otherwise risk losing its tip.
        if (x == int(std::lround(cx)) && y == int(std::lround(cy))) return true;
        // The small allowance keeps pixels at the end angle that rounding would push just past it.
        return WrapAngle(std::atan2(-(y - cy), x - cx) - a0) <= sweep + 1e-9;
    };
    // The point where a radial meets the ellipse through the pixel centres.
    const double ra = (r.Width() - 1) / 2.0, rb = (r.Height() - 1) / 2.0;
    auto onEllipse = [&](double angle) {
        const double c = std::cos(angle), sn = std::sin(angle);
        // A figure one pixel wide or high has a zero radius, which the division below cannot take,
        // so the centre stands for each point on it.
        if (ra <= 0 || rb <= 0) return DevPoint{int(std::lround(cx)), int(std::lround(cy))};
        // k is the distance from the centre at which the ray meets the ellipse. With ra 4 and rb
        // 2, straight up gives k = 2.
        const double k = 1.0 / std::sqrt((c / ra) * (c / ra) + (sn / rb) * (sn / rb));
        return DevPoint{int(std::lround(cx + k * c)), int(std::lround(cy - k * sn))};
    };
    const DevPoint ps = onEllipse(a0), pe = onEllipse(a0 + sweep);
    const DevPoint centre{int(std::lround(cx)), int(std::lround(cy))};

    Coverage region = StrokeBox(r);
    region.AddEllipse(r);
    // The boundary is taken while the ellipse is still whole. Cut first, the region would have its
    // straight edges in the boundary as well, even for an open arc.
    Coverage outline = region.Boundary();
    outline.KeepIf(inSweep);
    if (kind == 1) {
        outline.AddLine(centre, ps, true);
        outline.AddLine(centre, pe, true);
        region.KeepIf(inSweep);
    } else if (kind == 2) {
        const DevPoint mid = onEllipse(a0 + sweep / 2);
        // The sign of this cross product tells on which side of the chord a pixel lies. The
        // factors are doubles, so the products cannot overflow an int.
        auto side = [&](int x, int y) {
            return double(pe.x - ps.x) * (y - ps.y) - double(pe.y - ps.y) * (x - ps.x);
        };
        // The middle of the arc marks the side to keep. With ps (10,5), pe (5,0) and mid (9,1) its
        // value is 15, while the centre (5,5) gives -25 and is dropped. Pixels on the chord give 0
        // and stay. If ps and pe coincide, everything gives 0 and the whole ellipse remains.
        const double midSide = side(mid.x, mid.y);
        outline.AddLine(ps, pe, true);
        region.KeepIf([&](int x, int y) { return side(x, y) * midSide >= 0; });
    }
    const int w = PenWidth();
    if (m_state.pen.lopnStyle == PS_NULL) {
        // The outline was built before the pen was checked, so it is emptied here. Otherwise
        // PaintClosedFigure would cut an unpainted border out of the fill.
        outline = Coverage(region.Box());
    } else {
        if (w == 1 && IsStyled(int(m_state.pen.lopnStyle))) DashByAngle(outline, cx, cy, a0, int(m_state.pen.lopnStyle));
        if (w > 1) outline = outline.Dilated(w);
    }
    // An arc is open and has no inside, so the brush is not used.
    if (kind == 0)
        PaintPen(outline);
    else
        PaintClosedFigure(region, outline);
    return TRUE;
}

// ---- rectangles that ignore the mix mode ----

void CDC::FillDeviceRect(const DevRect& r, const QImage& tile, BYTE rop3) {
    QImage* image = Image();
    if (!image) return;
    const DevRect area = r.Intersected(ClipBox());
    if (area.Empty()) return;
    const bool usesPattern = hmi::gdi::RopUsesPattern(rop3);
    // A null tile matters only to an operation that reads the pattern. InvertRect passes one on
    // purpose.
    if (usesPattern && tile.isNull()) return;
    // 0xF0 yields the pattern alone, so a solid brush can overwrite the rows directly. The tile
    // pixel is already opaque and needs no alpha fix.
    if (usesPattern && tile.width() == 1 && tile.height() == 1 && rop3 == 0xF0) {
        const QRgb fill = tile.pixel(0, 0);
        if (qAlpha(fill) == 0) return;
        for (int y = area.top; y < area.bottom; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image->scanLine(y)) + area.left, area.Width(), fill);
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        const QRgb* tileRow =
            usesPattern ? reinterpret_cast<const QRgb*>(tile.constScanLine(hmi::gdi::WrapIndex(y - m_state.brushOrg.y, tile.height()))) : nullptr;
        for (int x = area.left; x < area.right; ++x) {
            DWORD pat = 0;
            if (tileRow) {
                const QRgb t = tileRow[hmi::gdi::WrapIndex(x - m_state.brushOrg.x, tile.width())];
                if (qAlpha(t) == 0) continue;
                pat = t & hmi::gdi::kRgbMask;
            }
            // There is no source bitmap here, so Rop3 gets 0 for it.
            row[x] = 0xFF000000 | hmi::gdi::Rop3(rop3, pat, 0, row[x]);
        }
    }
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (!rect || !brush || !brush->GetSafeHandle()) return;
    // The tile comes from the given brush, but brushOrg and the hatch or pattern colours still
    // come from this context. The brush selected in the context is not touched.
    FillDeviceRect(ToDevice(rect->left, rect->top, rect->right, rect->bottom), BrushTile(brush->Log(), brush->Pattern()), 0xF0);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (!rect) return;
    // Like the framework this mirrors, the colour stays the background colour.
    SetBkColor(color);
    // The BS_SOLID case never looks at the pattern, so none is passed.
    const LOGBRUSH solid{BS_SOLID, color, 0};
    FillDeviceRect(ToDevice(rect->left, rect->top, rect->right, rect->bottom), BrushTile(solid, nullptr), 0xF0);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!rect || !brush || !brush->GetSafeHandle()) return;
    const DevRect r = ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    if (r.Empty()) return;
    const QImage tile = BrushTile(brush->Log(), brush->Pattern());
    // The edges are cut after conversion to device pixels, so the frame is one device pixel thick
    // at any scale.
    FillDeviceRect({r.left, r.top, r.right, r.top + 1}, tile, 0xF0);
    FillDeviceRect({r.left, r.bottom - 1, r.right, r.bottom}, tile, 0xF0);
    FillDeviceRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, tile, 0xF0);
    FillDeviceRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, tile, 0xF0);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect) return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The edges are one logical unit thick and so scale with the mapping, unlike those of FrameRect.
// Each FillSolidRect call sets the background colour, which is left at bottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // Top and left edges stop one short of the far corners, which belong to
    // the bottom and right edges.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::InvertRect(LPCRECT rect) {
    if (!rect) return;
    // 0x55 inverts the destination and needs no brush, so a second call on the same rectangle
    // brings the colours back.
    FillDeviceRect(ToDevice(rect->left, rect->top, rect->right, rect->bottom), QImage(), 0x55);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    QImage* image = Image();
    if (!rect || !image) return;
    const DevRect r = ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    if (r.Empty()) return;
    // The coverage spans the full rectangle, not its clipped part. Otherwise the boundary would
    // include false edges along the clip box.
    Coverage frame(r);
    frame.AddRect(r);
    frame = frame.Boundary();
    // Every other pixel is kept by absolute device position, so the dots fall in the same places
    // each time. With the exclusive-or below, drawing the same rectangle twice removes the frame.
    frame.KeepIf([](int x, int y) { return ((x + y) & 1) == 0; });
    const DevRect area = r.Intersected(ClipBox());
    for (int y = area.top; y < area.bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = area.left; x < area.right; ++x)
            if (frame.At(x, y)) row[x] ^= hmi::gdi::kRgbMask;
    }
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!Image()) return FALSE;
    // The operation's truth table sits in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
    const BYTE table = BYTE(rop >> 16);
    const QImage tile = hmi::gdi::RopUsesPattern(table) ? BrushTile(m_state.brush, m_state.brushPattern) : QImage();
    // With a hollow brush and an operation that needs the pattern, nothing is painted and the call
    // still returns TRUE.
    FillDeviceRect(ToDevice(x, y, x + width, y + height), tile, table);
    return TRUE;
}
