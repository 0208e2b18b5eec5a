/*
 * Works out which pixels lines and shapes cover, as a grid of one-byte cells over a fixed box in
 * device coordinates. The drawing methods clip to that box and mark cells, mostly as horizontal
 * spans through SetSpan; dashed lines mark their gaps with a value of their own. Outlines and
 * thick pens are then derived from a finished grid: Boundary and Dilated return new grids over the
 * same box, while Subtract clears cells in place. Rectangles exclude their right and bottom edges,
 * whereas spans include both ends.
 */
#include "platform/gdi/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdidefs.h"

namespace hmi::gdi {

// Rectangles that do not meet would give right < left; returning a default rectangle keeps
// negative sizes away from callers.
DevRect DevRect::Intersected(const DevRect& o) const {
    DevRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.Empty()) return {};
    return r;
}

namespace {
// Run lengths of the styled one-pixel pens: on, off, on, off ...
constexpr std::uint8_t kDash[] = {18, 6};
constexpr std::uint8_t kDot[] = {3, 3};
constexpr std::uint8_t kDashDot[] = {9, 6, 3, 6};
constexpr std::uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};
}  // namespace

// A style other than these four sets up no runs, and NextIsInk then reports ink for every pixel.
DashPattern::DashPattern(int penStyle) {
    switch (penStyle) {
    case PS_DASH: m_runs = kDash; m_count = 2; break;
    case PS_DOT: m_runs = kDot; m_count = 2; break;
    case PS_DASHDOT: m_runs = kDashDot; m_count = 4; break;
    case PS_DASHDOTDOT: m_runs = kDashDotDot; m_count = 6; break;
    default: return;
    }
    m_left = m_runs[0];
}

// Each call consumes one pixel, and the position survives between calls, so lines sharing a
// pattern object continue it. Even runs are ink; as the run counts are even, wrapping round starts
// with ink again. PS_DOT gives three ink pixels, then three gaps.
bool DashPattern::NextIsInk() {
    if (!m_count) return true;
    const bool ink = (m_index % 2) == 0;
    if (--m_left == 0) {
        m_index = (m_index + 1) % m_count;
        m_left = m_runs[m_index];
    }
    return ink;
}

// An inverted box is replaced first, because its negative sizes would become huge when cast to
// size_t.
Coverage::Coverage(const DevRect& box) : m_box(box.Empty() ? DevRect{} : box) {
    m_cells.assign(std::size_t(m_box.Width()) * std::size_t(m_box.Height()), kNone);
}

// Both x0 and x1 are included. Parts outside the box are dropped, and cells inside take the new
// value whatever they held.
void Coverage::SetSpan(int y, int x0, int x1, std::uint8_t v) {
    if (y < m_box.top || y >= m_box.bottom) return;
    x0 = std::max(x0, m_box.left);
    x1 = std::min(x1, m_box.right - 1);
    if (x0 > x1) return;
    std::fill_n(m_cells.begin() + std::ptrdiff_t(Index(x0, y)), x1 - x0 + 1, v);
}

// Walks the longer axis one pixel at a time and computes the other coordinate directly from the
// step number, so it can start in the middle of a line. Without includeLast the end point is left
// out, so a following segment can start there without using up a dash pixel twice; a line of zero
// length then draws nothing.
void Coverage::AddLine(DevPoint a, DevPoint b, bool includeLast, DashPattern* dash) {
    const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const std::int64_t n = std::max(adx, ady);
    const std::int64_t count = includeLast ? n + 1 : n;
    if (count <= 0) return;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
    const std::int64_t lo = xMajor ? m_box.left : m_box.top, hi = (xMajor ? m_box.right : m_box.bottom) - 1;
    // Only the steps whose major coordinate falls in the box are walked; a
    // dash pattern still advances over the others.
    std::int64_t first = sMajor > 0 ? lo - major0 : major0 - hi;
    // For a line running towards lower coordinates the box's far edge is met first: from 12 down
    // through a box of 0 to 9, the steps are 3 to 12.
    std::int64_t last = sMajor > 0 ? hi - major0 : major0 - lo;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, count - 1);
    const bool styled = dash && dash->Styled();
    std::int64_t i = 0;
    if (styled)
        for (; i < std::min(first, count); ++i) dash->NextIsInk();
    for (i = first; i <= last; ++i) {
        const std::int64_t m = major0 + sMajor * i;
        // Rounds i * minor / major to the nearest integer, with exact halves going down. From 0, 0
        // to 4, 2 the steps give 0, 0, 1, 1, 2. A single point has major 0 and must not divide.
        const std::int64_t k = major ? (2 * i * minor + major - 1) / (2 * major) : 0;
        const std::int64_t mi = minor0 + sMinor * k;
        const std::uint8_t v = styled ? (dash->NextIsInk() ? kInk : kGap) : kInk;
        if (xMajor)
            Set(int(m), int(mi), v);
        else
            Set(int(mi), int(m), v);
    }
    // Uses up the steps after the box so the next line continues in phase. A line that starts
    // beyond the box and leads away has a negative last, and starting from first keeps the pattern
    // from advancing too far.
    if (styled)
        for (i = std::max(last + 1, first); i < count; ++i) dash->NextIsInk();
}

void Coverage::AddRect(const DevRect& r) {
    for (int y = std::max(r.top, m_box.top); y < std::min(r.bottom, m_box.bottom); ++y)
        SetSpan(y, r.left, r.right - 1);
}

// Gives the inclusive span of one row, measured at pixel centres. For a 4 by 4 rectangle at 0, 0
// the centre is 1.5 and the radius 2: row 0 has a half width of 1.32 and covers 1 to 2, row 1 has
// 1.94 and covers 0 to 3.
bool Coverage::EllipseSpan(const DevRect& r, int y, int& x0, int& x1) {
    if (r.Empty() || y < r.top || y >= r.bottom) return false;
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double ra = r.Width() / 2.0, rb = r.Height() / 2.0;
    const double d = (y - cy) / rb;
    const double q = 1.0 - d * d;
    if (q < 0) return false;
    const double hw = ra * std::sqrt(q);
    // The small tolerance keeps pixels that lie exactly on the curve from being lost to
    // floating-point error.
    x0 = std::max(r.left, int(std::ceil(cx - hw - 1e-9)));
    x1 = std::min(r.right - 1, int(std::floor(cx + hw + 1e-9)));
    return x0 <= x1;
}

void Coverage::AddEllipse(const DevRect& r) {
    for (int y = std::max(r.top, m_box.top); y < std::min(r.bottom, m_box.bottom); ++y) {
        int x0, x1;
        if (EllipseSpan(r, y, x0, x1)) SetSpan(y, x0, x1);
    }
}

// The corner sizes are full ellipse diameters, so only half of each height is curved: with a
// corner height of 6, the first and last three rows are.
void Coverage::AddRoundRect(const DevRect& r, int cornerWidth, int cornerHeight) {
    const int cw = std::min(cornerWidth, r.Width()), ch = std::min(cornerHeight, r.Height());
    if (cw <= 1 || ch <= 1) {
        AddRect(r);
        return;
    }
    const DevRect topLeft{r.left, r.top, r.left + cw, r.top + ch};
    const DevRect topRight{r.right - cw, r.top, r.right, r.top + ch};
    const DevRect bottomLeft{r.left, r.bottom - ch, r.left + cw, r.bottom};
    const DevRect bottomRight{r.right - cw, r.bottom - ch, r.right, r.bottom};
    for (int y = std::max(r.top, m_box.top); y < std::min(r.bottom, m_box.bottom); ++y) {
        int x0 = r.left, x1 = r.right - 1, a, b;
        if (y < r.top + ch / 2) {
            // The left corner supplies the start and the right corner the end of the row; a and b
            // only receive the ends that lie inside the figure.
            if (!EllipseSpan(topLeft, y, x0, a) || !EllipseSpan(topRight, y, b, x1)) continue;
        } else if (y >= r.bottom - ch / 2) {
            if (!EllipseSpan(bottomLeft, y, x0, a) || !EllipseSpan(bottomRight, y, b, x1)) continue;
        }
        SetSpan(y, x0, x1);
    }
}

void Coverage::AddPolygon(const std::vector<DevPoint>& points, bool winding) {
    if (points.size() < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (const auto& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    // Pixel (x, y) is inside when its top-left corner is: the left and top
    // edges belong to the figure, the right and bottom ones do not.
    for (int y = std::max(top, m_box.top); y < std::min(bottom, m_box.bottom); ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const DevPoint& p = points[i];
            // The last point connects back to the first, so the caller need not repeat it.
            const DevPoint& q = points[(i + 1) % points.size()];
            if (p.y == q.y) continue;
            const int ylo = std::min(p.y, q.y), yhi = std::max(p.y, q.y);
            // The lower end of an edge is excluded, so a vertex between two edges running the same
            // way counts once and does not upset the pairing.
            if (y < ylo || y >= yhi) continue;
            const double x = p.x + double(y - p.y) * double(q.x - p.x) / double(q.y - p.y);
            crossings.push_back({x, q.y > p.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int wind = 0;
        double start = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            // With winding, a span runs from where the count leaves zero until it returns there,
            // so a nested outline in the same direction stays filled. The other rule pairs
            // crossings and would leave a hole.
            if (winding) {
                const int before = wind;
                wind += crossings[i].dir;
                if (before == 0 && wind != 0) start = crossings[i].x;
                else if (before != 0 && wind == 0)
                    SetSpan(y, int(std::ceil(start)), int(std::ceil(crossings[i].x)) - 1);
            } else if (i % 2 == 1) {
                // Crossings at 2.5 and 6 cover pixels 3 to 5, so figures sharing an edge do not
                // overlap.
                SetSpan(y, int(std::ceil(crossings[i - 1].x)), int(std::ceil(crossings[i].x)) - 1);
            }
        }
    }
}

Coverage Coverage::Boundary() const {
    Coverage out(m_box);
    const int w = m_box.Width();
    // A neighbour beyond the box is unknown and counts as inside, so a box
    // that cuts a figure does not invent an outline along the cut.
    for (int y = m_box.top; y < m_box.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        const std::uint8_t* above = y > m_box.top ? Row(y - 1) : nullptr;
        const std::uint8_t* below = y + 1 < m_box.bottom ? Row(y + 1) : nullptr;
        std::uint8_t* outRow = out.m_cells.data() + Index(m_box.left, y);
        ForEachRun(row, w, [&](int begin, int end) {
            // The ends of a run have an empty neighbour in the row (unless
            // the box ends there); every pixel one above or below.
            for (int i = begin; i < end; ++i) {
                const bool edge = (i == begin && i > 0) || (i == end - 1 && end < w) || (above && !above[i]) ||
                                  (below && !below[i]);
                // The original value is copied, so gaps stay distinct from ink.
                if (edge) outRow[i] = row[i];
            }
        });
    }
    return out;
}

Coverage Coverage::Dilated(int width) const {
    if (width <= 1) return *this;
    // The tip covers [p - w/2, p - w/2 + w - 1] on each axis, so an even pen
    // leans to the top-left, and is rounded by its circle: per tip row, the
    // span of offsets it covers.
    const int lo = -(width / 2);
    // The centre of the tip's whole-number offsets. Width 4 has offsets -2 to 1 and centre -0.5,
    // giving tip rows of 2, 4, 4 and 2 pixels; width 3 is centred on 0 and fills a 3 by 3 square.
    const double c = (width - 1) / 2.0 - width / 2;
    const double r2 = (width / 2.0) * (width / 2.0) + 1e-9;
    struct TipRow {
        int dy, dx0, dx1;
    };
    std::vector<TipRow> tip;
    for (int dy = lo; dy < lo + width; ++dy) {
        int dx0 = INT32_MAX, dx1 = INT32_MIN;
        for (int dx = lo; dx < lo + width; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) {
                dx0 = std::min(dx0, dx);
                dx1 = std::max(dx1, dx);
            }
        if (dx0 <= dx1) tip.push_back({dy, dx0, dx1});
    }
    // The result keeps the same box, so ink that grows past it is lost; the box must already leave
    // room for the pen.
    Coverage out(m_box);
    const int w = m_box.Width();
    // Each run of set cells in a row stamps one span per tip row.
    for (int y = m_box.top; y < m_box.bottom; ++y) {
        ForEachRun(Row(y), w, [&](int begin, int end) {
            for (const TipRow& t : tip)
                out.SetSpan(y + t.dy, m_box.left + begin + t.dx0, m_box.left + end - 1 + t.dx1, kInk);
        });
    }
    return out;
}

void Coverage::Subtract(const Coverage& other) {
    const DevRect common = m_box.Intersected(other.m_box);
    if (common.Empty()) return;
    const int n = common.Width();
    for (int y = common.top; y < common.bottom; ++y) {
        // The two boxes may start at different columns, so each row pointer is shifted to the
        // common left edge.
        const std::uint8_t* theirs = other.Row(y) + (common.left - other.m_box.left);
        std::uint8_t* mine = m_cells.data() + Index(common.left, y);
        ForEachRun(theirs, n, [mine](int begin, int end) { std::memset(mine + begin, kNone, std::size_t(end - begin)); });
    }
}

// Lists set cells in device coordinates, top to bottom and left to right.
std::vector<DevPoint> Coverage::Pixels() const {
    std::vector<DevPoint> out;
    const int w = m_box.Width();
    for (int y = m_box.top; y < m_box.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        for (int i = NextSet(row, 0, w); i < w; i = NextSet(row, i + 1, w)) out.push_back({m_box.left + i, y});
    }
    return out;
}

bool Coverage::Empty() const {
    const int n = int(m_cells.size());
    // NextSet yields its limit when it finds nothing, so a grid without cells also counts as
    // empty.
    return NextSet(m_cells.data(), 0, n) == n;
}

}  // namespace hmi::gdi
