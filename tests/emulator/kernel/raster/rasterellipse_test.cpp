// Ellipses and arcs against a plain walk of the midpoint algorithm over the
// whole ellipse: whatever part of a box lies on the screen or in the clip,
// the pixels drawn there are exactly those of the whole ellipse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/raster.h"
#include "tests/emulator/kernel/raster/rasterfixture.h"

namespace {

// Reference indexes its image with this size, so it must equal the fixture's screen. Wide is
// needed because the walk multiplies three half axes: with about 21 million each, the product is
// near 9 x 10^21, beyond 64 bits.
constexpr INT kWidth = 320, kHeight = 240;
using Wide = __int128;
using Image = std::vector<BYTE>;

// The screen as the plain walk draws it: every step of the algorithm over the
// whole box, every point kept in its row's sorted list, spans cut to the clip.
class Reference {
 public:
  // The clip must lie within the screen, since Put checks a point against the clip alone before
  // indexing the image. Pixels start at 0, like the wiped screen.
  Reference(const KernelRect& clip) : m_clip(clip), m_image(size_t(kWidth) * kHeight, 0) {}

  // The fill comes first and the outline is drawn over it. Widths 1 and 2 plot one or two nested
  // outlines directly, width 0 plots none, and from 3 on the outline is a filled ring.
  void Draw(const PrimitiveRecord& r) {
    const bool arc = r.bKind == PRIM_ARC || r.bKind == PRIM_LOWER_ARC;
    LONGLONG x1 = r.nPx1, y1 = r.nPy1, x2 = r.nPx2, y2 = r.nPy2;
    INT quadrant = -1;
    std::array<LONGLONG, 4> rect{};
    if (arc) {
      rect = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
      const bool same = (x1 - x2) * (y1 - y2) >= 0, above = y2 < y1;
      // Quadrants run 0 upper left, 1 upper right, 2 lower right, 3 lower left. For PRIM_ARC
      // swapping the two end points gives the opposite quadrant; for PRIM_LOWER_ARC the order
      // makes no difference.
      quadrant = r.bKind == PRIM_LOWER_ARC ? (same ? 3 : 2) : same ? (above ? 3 : 1) : (above ? 2 : 0);
      const auto [l, t, rr, b] = rect;
      // The arc's rectangle is one quarter of an ellipse, so it is doubled about the centre
      // corner. Points (0, 0) and (10, 6) of a PRIM_ARC give quadrant 1 and the box (-10, 0, 10,
      // 12), whose centre is (0, 6).
      const std::array<std::array<LONGLONG, 4>, 4> boxes = {{{l, t, 2 * rr - l, 2 * b - t},
                                                             {2 * l - rr, t, rr, 2 * b - t},
                                                             {2 * l - rr, 2 * t - b, rr, b},
                                                             {l, 2 * t - b, 2 * rr - l, b}}};
      x1 = boxes[quadrant][0], y1 = boxes[quadrant][1], x2 = boxes[quadrant][2], y2 = boxes[quadrant][3];
    }
    const std::array<LONGLONG, 4> box = {x1, y1, x2, y2};
    if (!arc && r.bPattern != kPatternNone) {
      // The count is y2 - y1, so the bottom row y2 itself is not collected or filled.
      Begin(y1, y2 - y1);
      Walk(box, -1, true, false, 0);
      Fill(r.bFillColour);
    }
    if (r.bWidth == 1 || r.bWidth == 2) {
      for (INT i = 0; i < r.bWidth; ++i) Walk(Shrunk(box, i), quadrant, false, false, r.bLineColour);
    } else if (r.bWidth >= 3) {
      Begin(y1, y2 - y1);
      // The inner ellipse is collected with its sides swapped, so its left edge ends a span and
      // its right edge starts one. With width 4, outer edges at 10 and 50 and inner ones at 15 and
      // 45, the row fills 11 to 14 and 46 to 49: shrinking by width + 1 leaves exactly the width
      // between the edges.
      Walk(Shrunk(box, r.bWidth + 1), quadrant, true, true, 0);
      Walk(box, quadrant, true, false, 0);
      if (arc) {
        const auto inner = Shrunk(box, r.bWidth + 1);
        // Beyond the inner ellipse's top or bottom, a quarter ring has just its outer edge in each
        // row. A vertical cap on the centre line supplies the other: an end for the left
        // quadrants, a start for the right ones.
        const LONGLONG capX = quadrant == 0 || quadrant == 3 ? rect[2] : rect[0];
        const INT side = quadrant == 0 || quadrant == 3 ? 1 : 0;
        if (quadrant < 2) Column(capX, box[1], inner[1], side);
        else Column(capX, inner[3], box[3], side);
      }
      Fill(r.bLineColour);
    }
  }

  const Image& Pixels() const { return m_image; }

 private:
  static std::array<LONGLONG, 4> Shrunk(const std::array<LONGLONG, 4>& b, LONGLONG by) {
    return {b[0] + by, b[1] + by, b[2] - by, b[3] - by};
  }

  void Begin(LONGLONG first, LONGLONG count) {
    m_first = first;
    m_rows.assign(size_t(std::max<LONGLONG>(count, 0)), {});
  }
  // A new point goes before the first larger x, so points with equal x keep the order in which
  // they came. The order of the walks is therefore part of the result.
  void Collect(LONGLONG x, LONGLONG y, INT side, bool swap) {
    if (y < m_first || y - m_first >= LONGLONG(m_rows.size())) return;
    auto& row = m_rows[size_t(y - m_first)];
    auto at = std::find_if(row.begin(), row.end(), [&](const auto& n) { return n.first > x; });
    row.insert(at, {x, swap ? 1 - side : side});
  }
  // Both ends are included, but a column of equal ends adds nothing, nor does one entirely off the
  // screen.
  void Column(LONGLONG x, LONGLONG ya, LONGLONG yb, INT side) {
    if (x < 0 || x >= kWidth || (ya < 0 && yb < 0) || (ya >= kHeight && yb >= kHeight) || ya == yb) return;
    for (LONGLONG y = std::min(ya, yb); y <= std::max(ya, yb); ++y) Collect(x, y, side, false);
  }
  // Only a start directly followed by an end is filled, without the edge points themselves. Where
  // the curve is flat a row holds several points per side: starts at 10, 11, 12 and ends at 40, 41
  // fill 13 to 39.
  void Fill(BYTE colour) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
      const auto& row = m_rows[i];
      for (size_t k = 0; k + 1 < row.size(); ++k)
        if (row[k].second == 0 && row[k + 1].second == 1)
          for (LONGLONG x = row[k].first + 1; x < row[k + 1].first; ++x) Put(x, m_first + LONGLONG(i), colour);
    }
  }
  void Put(LONGLONG x, LONGLONG y, BYTE colour) {
    if (x < m_clip.nLeft || x > m_clip.nRight || y < m_clip.nTop || y > m_clip.nBottom) return;
    m_image[size_t(y) * kWidth + size_t(x)] = colour;
  }
  // Mirrors one step of the walk into the four quadrants, or into one if q is not -1. The tests
  // for x and y being 0 keep a point on an axis from being entered twice.
  void Points(LONGLONG cx, LONGLONG cy, LONGLONG x, LONGLONG y, INT q, bool collect, bool swap, BYTE c) {
    if (collect) {
      // On the vertical axis both halves meet, so the point is entered once, as a start, whatever
      // the quadrant.
      if (x == 0) {
        Collect(cx, cy + y, 0, swap);
        if (y != 0) Collect(cx, cy - y, 0, swap);
        return;
      }
      if (q == -1 || q == 2) Collect(cx + x, cy + y, 1, swap);
      if (q == -1 || q == 3) Collect(cx - x, cy + y, 0, swap);
      if (y != 0 && (q == -1 || q == 1)) Collect(cx + x, cy - y, 1, swap);
      if (y != 0 && (q == -1 || q == 0)) Collect(cx - x, cy - y, 0, swap);
      return;
    }
    if (q == -1) {
      Put(cx + x, cy + y, c);
      if (x != 0) Put(cx - x, cy + y, c);
      if (y != 0) {
        Put(cx + x, cy - y, c);
        if (x != 0) Put(cx - x, cy - y, c);
      }
      return;
    }
    // A single quarter omits its point on the vertical axis; the upper quarters also omit the
    // centre row, which the lower ones keep.
    if (x == 0 || ((q == 0 || q == 1) && y == 0)) return;
    Put(cx + (q == 1 || q == 2 ? x : -x), cy + (q >= 2 ? y : -y), c);
  }
  // The half axes are cut to whole numbers: a box from 0 to 7 has a = 3 and centre 3, so column 7
  // stays empty. A negative b, from a box given bottom first or shrunk too far, fails both loop
  // conditions and draws nothing.
  void Walk(const std::array<LONGLONG, 4>& box, INT q, bool collect, bool swap, BYTE c) {
    const LONGLONG a = (box[2] - box[0]) / 2, b = (box[3] - box[1]) / 2;
    const LONGLONG cx = box[0] + a, cy = box[1] + b;
    const Wide A = Wide(a) * a, B = Wide(b) * b;
    LONGLONG x = 0, y = b;
    // ddx and ddy are 2Bx and 2Ay, kept up to date by addition. While ddx is smaller the curve is
    // flatter than 45 degrees, so x advances at each step and the sign of p decides whether y
    // drops too.
    Wide ddx = 0, ddy = 2 * A * b, p = A / 4 + B - A * b;
    // With a or b at 0 there is no flat part, and a loop that tests at its end would still take
    // one step.
    if (ddy >= 1) {
      do {
        Points(cx, cy, x, y, q, collect, swap, c);
        if (p > 0) {
          --y;
          ddy -= 2 * A;
          p -= ddy;
        }
        ++x;
        ddx += 2 * B;
        p += ddx + B;
      } while (ddx < ddy);
    }
    // Moves the decision value from the midpoint between two rows to that between two columns,
    // because y now advances at each step. The integer divisions must stay as they are, since
    // single pixels are compared.
    p += (3 * (A - B) / 2 - ddy - ddx) / 2;
    while (y >= 0) {
      Points(cx, cy, x, y, q, collect, swap, c);
      if (p < 0) {
        ++x;
        ddx += 2 * B;
        p += ddx;
      }
      --y;
      ddy -= 2 * A;
      p += A - ddy;
    }
  }

  KernelRect m_clip;
  // One byte per screen pixel, row by row.
  Image m_image;
  LONGLONG m_first = 0;
  std::vector<std::vector<std::pair<LONGLONG, INT>>> m_rows;
};

class RasterEllipse : public RasterFixture {
 protected:
  // Draws the record in the clip with the kernel and with the plain walk;
  // true when every screen pixel agrees.
  ::testing::AssertionResult Agrees(PrimitiveRecord r, const KernelRect& clip) {
    // The previous clip would limit the wiping spans and leave old pixels behind, so it is lifted
    // first.
    ResetClipRect();
    for (INT y = 0; y < kHeight; ++y) DrawHorizontalSpan(-1, 0, y, kWidth, 0);
    SetClipRect(-1, clip.nLeft, clip.nTop, clip.nRight, clip.nBottom);
    KernelRect used;
    // The reference gets the clip as the kernel stored it, after any cutting to the screen.
    GetClipRect(&used);
    // DrawPrimitive takes a pointer it could write through, so it works on a copy and the
    // reference sees the original record.
    PrimitiveRecord copy = r;
    DrawPrimitive(-1, &copy, kDrawPlain, 0);
    Reference reference(used);
    reference.Draw(r);
    for (INT y = 0; y < kHeight; ++y)
      for (INT x = 0; x < kWidth; ++x)
        if (Pixel(x, y) != reference.Pixels()[size_t(y) * kWidth + size_t(x)])
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(Pixel(x, y))
                                               << ", the whole ellipse gives "
                                               << int(reference.Pixels()[size_t(y) * kWidth + size_t(x)]);
    return ::testing::AssertionSuccess();
  }
};

// Line and fill have different colours, both unlike the background 0, so a pixel from the wrong
// layer shows up as a difference.
PrimitiveRecord Record(BYTE kind, LONGLONG x1, LONGLONG y1, LONGLONG x2, LONGLONG y2, BYTE width, BYTE pattern) {
  PrimitiveRecord r = MakePrimitive(kind, INT(x1), INT(y1), INT(x2), INT(y2));
  r.bFillColour = 2;
  r.bLineColour = 1;
  r.bWidth = width;
  r.bPattern = pattern;
  return r;
}

TEST_F(RasterEllipse, PartsOnScreenMatchTheWholeEllipse) {
  // A fixed seed repeats the same sequence of shapes on each run.
  std::mt19937 random(41);
  auto coordinate = [&](INT span) { return LONGLONG(std::uniform_int_distribution<INT>(-span, span)(random)); };
  const BYTE kinds[] = {PRIM_ELLIPSE, PRIM_ARC, PRIM_LOWER_ARC};
  for (int i = 0; i < 400; ++i) {
    // The remainders mix the cases: kind and width together repeat after 18 rounds, and small
    // boxes near the screen alternate with ones far larger than it.
    const INT span = i % 4 == 0 ? 200 : i % 4 == 1 ? 700 : i % 4 == 2 ? 2500 : 6000;
    const BYTE kind = kinds[i % 3];
    const BYTE width = BYTE(i / 3 % 6);
    const PrimitiveRecord r = Record(kind, 160 + coordinate(span), 120 + coordinate(span), 160 + coordinate(span),
                                     120 + coordinate(span), width, i % 5 == 0 ? kPatternNone : 0);
    KernelRect clip{0, 0, kWidth - 1, kHeight - 1};
    if (i % 2) {
      // The largest values are 199 + 119 = 318 and 149 + 89 = 238, so the random clip stays on the
      // screen.
      const INT l = INT(random() % 200), t = INT(random() % 150);
      clip = {l, t, l + INT(random() % 120), t + INT(random() % 90)};
    }
    SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " width " << int(width) << " points " << r.nPx1 << ","
                                    << r.nPy1 << " " << r.nPx2 << "," << r.nPy2);
    ASSERT_TRUE(Agrees(r, clip));
  }
}

// Boxes of tens of millions of pixels (a shape of design size 2 scaled from
// 0xFFFF): the walk stays within the rows and columns the clip can show.
TEST_F(RasterEllipse, HugeBoxesDrawOnlyWhatTheScreenShows) {
  const struct {
    BYTE kind;
    LONGLONG x1, y1, x2, y2;
    BYTE width;
  } cases[] = {
      {PRIM_ELLIPSE, -20000000, 100, 20000000, 140, 1},       // flat: long rows through the screen
      {PRIM_ELLIPSE, 150, -30000000, 170, 30000000, 2},       // tall: long columns
      {PRIM_ELLIPSE, -41942400, -41942400, 300, 200, 1},      // the edge of a huge circle crosses the screen
      {PRIM_ARC, 0, 0, 2097120, 1572840, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    // Without a pattern and with widths below 3 the reference plots directly and needs no list for
    // each of the millions of rows.
    ASSERT_TRUE(Agrees(Record(c.kind, c.x1, c.y1, c.x2, c.y2, c.width, kPatternNone), {0, 0, kWidth - 1, kHeight - 1}));
  }
  // Fills and rings of such boxes end quickly too; what they show is checked
  // against the whole walk on boxes the reference can afford above.
  for (BYTE width : {BYTE(0), BYTE(4)}) {
    PrimitiveRecord r = Record(PRIM_ELLIPSE, -41942400, -41942400, 300, 200, width, 0);
    DrawPrimitive(-1, &r, kDrawPlain, 0);
    // The corners are reversed and as far apart as INT allows, a difference of 4294967295 that no
    // longer fits 32 bits. The call just has to return.
    r = Record(PRIM_ELLIPSE, 0x7FFFFFFF, INT32_MIN, INT32_MIN, 0x7FFFFFFF, width, 0);
    DrawPrimitive(-1, &r, kDrawPlain, 0);
  }
}

}  // namespace
