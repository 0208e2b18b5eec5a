/*
 * Checks which pixels shapes, lines, polygons, arcs and brushes cover, and how clipping, saved
 * states and coordinate mapping affect them. Most tests wrap a white QImage in a CDC, select pens
 * and brushes, draw, and compare the surface as PixelArt text or pixel by pixel. Rectangles are
 * half-open throughout: right and bottom name the first column and row outside. Several tests rely
 * on a new context's defaults, a black pen, a white brush and opaque background mode, and set just
 * what they vary.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/cdc.h"
#include "tests/platform/gdi/pixelart.h"

using hmi::test::PixelArt;
using hmi::test::WhiteImage;

namespace {

// The bounding box of the pixels that are not white.
CRect InkBounds(const QImage& image) {
    // Starts inside out so that the first inked pixel sets all four sides. An all-white image
    // returns this inverted rectangle unchanged.
    CRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // The right and bottom sides are exclusive: a single pixel at (2, 3) gives (2, 3,
                // 3, 4).
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST(CdcFigures, RectangleLeavesOutRightColumnAndBottomRow) {
    QImage image = WhiteImage(8, 6);
    CDC dc(&image);
    CBrush grey(RGB(128, 128, 128));
    dc.SelectObject(&grey);
    // The default black pen outlines columns 1..6 and rows 1..4, and the grey brush fills what
    // lies within.
    dc.Rectangle(1, 1, 7, 5);
    EXPECT_EQ(PixelArt(image, 8, 6, {{RGB(128, 128, 128), 'o'}}),
              "........\n"
              ".######.\n"
              ".#oooo#.\n"
              ".#oooo#.\n"
              ".######.\n"
              "........\n");
}

TEST(CdcFigures, NullPenFillsOnePixelLess) {
    QImage image = WhiteImage(6, 5);
    CDC dc(&image);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    // With a pen the box would cover columns 1..4 and rows 1..3. Without one the fill ends a pixel
    // earlier on the right and at the bottom: columns 1..3, rows 1..2.
    dc.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(PixelArt(image, 6, 5),
              "......\n"
              ".###..\n"
              ".###..\n"
              "......\n"
              "......\n");
}

TEST(CdcFigures, EllipseStaysInsideItsBoxAndIsSymmetric) {
    // Even and odd sizes, a flat 19 x 3 box and a tiny 2 x 2 one, where rounding errors in the
    // curve would show first.
    for (const CRect box : {CRect(2, 3, 12, 9), CRect(0, 0, 7, 7), CRect(1, 1, 20, 4), CRect(3, 3, 5, 5)}) {
        QImage image = WhiteImage(24, 16);
        CDC dc(&image);
        dc.Ellipse(box);
        // The ink has to touch all four sides of the box, not merely stay within it.
        EXPECT_EQ(InkBounds(image), CRect(box.left, box.top, box.right, box.bottom)) << box.left << "," << box.top;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // Mirrors a pixel within the half-open box: for columns 2..11, x = 2 pairs with 2
                // + 12 - 1 - 2 = 11.
                const int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
                ASSERT_EQ(image.pixel(x, y), image.pixel(mx, y)) << x << "," << y;
                ASSERT_EQ(image.pixel(x, y), image.pixel(x, my)) << x << "," << y;
            }
    }
}

TEST(CdcFigures, SmallCircleOutline) {
    QImage image = WhiteImage(8, 8);
    CDC dc(&image);
    dc.Ellipse(0, 0, 8, 8);
    EXPECT_EQ(PixelArt(image, 8, 8),
              "..####..\n"
              ".#....#.\n"
              "#......#\n"
              "#......#\n"
              "#......#\n"
              "#......#\n"
              ".#....#.\n"
              "..####..\n");
}

TEST(CdcFigures, LineToLeavesOutItsLastPixel) {
    struct Case {
        POINT from, to;
    };
    // Horizontal lines both ways, a vertical, a diagonal, a shallow and a steep one, so that
    // either axis gets to be the longer one.
    const Case cases[] = {
        {{0, 0}, {5, 0}}, {{5, 2}, {0, 2}}, {{1, 0}, {1, 6}}, {{0, 0}, {4, 4}}, {{6, 0}, {0, 3}}, {{2, 6}, {3, 0}},
    };
    for (const auto& c : cases) {
        QImage image = WhiteImage(8, 8);
        CDC dc(&image);
        dc.MoveTo(c.from);
        dc.LineTo(c.to);
        int count = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) count += (image.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_EQ(dc.GetPixel(c.from), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(c.to), RGB(255, 255, 255));
        // A line has one pixel per step along its longer axis, the end point not counted: (6, 0)
        // to (0, 3) gives max(6, 3) = 6.
        EXPECT_EQ(count, std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
        // The current position moves to the end point although it was not painted. The next LineTo
        // starts by painting it, so chained lines join without a gap and without painting the
        // joint twice.
        EXPECT_EQ(dc.GetCurrentPosition(), c.to);
    }
}

TEST(CdcFigures, WidePenRectangleGrowsOutwardByHalfItsWidth) {
    // A 2-pixel frame asked for at (11, 11, 51, 31) covers 10..50 x 10..30.
    QImage image = WhiteImage(64, 40);
    CDC dc(&image);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(11, 11, 51, 31);
    EXPECT_EQ(InkBounds(image), CRect(10, 10, 51, 31));
    // The left side is columns 10 and 11. Column 12 stays white because the null brush fills
    // nothing.
    EXPECT_EQ(dc.GetPixel(11, 20), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(12, 20), RGB(255, 255, 255));
}

TEST(CdcFigures, StyledPenPaintsGapsOnlyWhenOpaque) {
    QImage image = WhiteImage(14, 2);
    CDC dc(&image);
    CPen dots(PS_DOT, 1, RGB(0, 0, 0));
    dc.SelectObject(&dots);
    // The first line is drawn in the default opaque mode, so its gaps take this colour.
    dc.SetBkColor(RGB(255, 0, 0));
    dc.MoveTo(0, 0);
    // Covers 13 pixels, 0..12, in runs of three: dots at 0..2 and 6..8, gaps at 3..5 and 9..11,
    // and the start of a third dot at 12.
    dc.LineTo(13, 0);
    dc.SetBkMode(TRANSPARENT);
    // The dot pattern starts afresh with the new line, so both rows have their dots in the same
    // columns.
    dc.MoveTo(0, 1);
    dc.LineTo(13, 1);
    EXPECT_EQ(PixelArt(image, 14, 2, {{RGB(255, 0, 0), 'r'}}),
              "###rrr###rrr#.\n"
              "###...###...#.\n");
}

// Every figure drawn twice with an inverting mix leaves the picture as it was.
TEST(CdcFigures, InvertingMixesUndoThemselves) {
    const std::vector<std::pair<const char*, std::function<void(CDC&)>>> figures = {
        {"rectangle", [](CDC& dc) { dc.Rectangle(3, 4, 30, 20); }},
        {"ellipse", [](CDC& dc) { dc.Ellipse(2, 2, 33, 25); }},
        {"round rect", [](CDC& dc) { dc.RoundRect(1, 1, 30, 25, 9, 7); }},
        {"polygon", [](CDC& dc) {
             const POINT pts[] = {{2, 2}, {30, 5}, {10, 25}, {25, 25}};
             dc.Polygon(pts, 4);
         }},
        {"polyline", [](CDC& dc) {
             const POINT pts[] = {{2, 2}, {30, 5}, {10, 25}, {2, 2}};
             dc.Polyline(pts, 4);
         }},
        {"arc", [](CDC& dc) { dc.Arc(0, 0, 30, 24, 30, 12, 0, 24); }},
        {"pie", [](CDC& dc) { dc.Pie(0, 0, 30, 24, 30, 0, 0, 12); }},
        {"chord", [](CDC& dc) { dc.Chord(0, 0, 30, 24, 30, 0, 0, 24); }},
        {"line", [](CDC& dc) {
             // The start point is set inside the function because LineTo moves the current
             // position. Without this the second drawing would start at (33, 2) and not retrace
             // the first.
             dc.MoveTo(1, 30);
             dc.LineTo(33, 2);
         }},
    };
    // Each of these mixes is its own inverse for a fixed pen colour: R2_XORPEN, for example, gives
    // d ^ p ^ p = d. The picture comes back as long as both drawings cover the same pixels,
    // whatever colours lie there.
    for (const int rop : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
        for (const int width : {1, 3, 4}) {
            for (const auto& [name, draw] : figures) {
                QImage image = WhiteImage(36, 32);
                // A varied background, so that a pixel not restored exactly is noticed. x * 7
                // reaches 245 and y * 8 reaches 248, within a byte; x * y can exceed it and is
                // masked.
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 36; ++x) image.setPixel(x, y, qRgb(x * 7, y * 8, (x * y) & 0xFF));
                // A deep copy, which later drawing into image cannot change.
                const QImage before = image.copy();
                CDC dc(&image);
                CPen pen(PS_SOLID, width, RGB(40, 200, 90));
                CBrush brush(RGB(10, 20, 30));
                dc.SelectObject(&pen);
                dc.SelectObject(&brush);
                dc.SetROP2(rop);
                draw(dc);
                // Guards against a figure that draws nothing, which would pass the second
                // comparison without proving anything.
                EXPECT_NE(image, before) << name;
                draw(dc);
                EXPECT_EQ(image, before) << name << " rop " << rop << " width " << width;
            }
        }
    }
}

TEST(CdcFigures, PatternBrushTilesFromTheBrushOrigin) {
    // One set bit in the top-left corner of an 8 x 8 pattern; 0 bits paint the
    // text colour, 1 bits the background colour.
    BYTE bits[16] = {};
    // Monochrome rows are padded to 16 bits, so the 8 pixels of each row sit in the even bytes.
    // All are set to 1, then 0x7F (0111 1111) clears the top-left pixel, the one mark that paints
    // in the text colour.
    for (int row = 0; row < 8; ++row) bits[row * 2] = 0xFF;
    bits[0] = 0x7F;
    CBitmap pattern;
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, bits));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    // An origin at zero, one inside the first tile, and one with a negative x and a y beyond a
    // whole tile.
    for (const CPoint origin : {CPoint(0, 0), CPoint(3, 2), CPoint(-1, 9)}) {
        QImage image = WhiteImage(20, 20);
        CDC dc(&image);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(0, 0, 255));
        dc.SetBrushOrg(origin);
        const CRect all(0, 0, 20, 20);
        dc.FillRect(&all, &brush);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // In C++ the remainder keeps the sign of the dividend, so 8 is added and the
                // remainder taken again. With origin.x = 3, x = 0 gives -3, then 5, no mark; x = 3
                // and x = 11 give 0.
                const bool mark = ((x - origin.x) % 8 + 8) % 8 == 0 && ((y - origin.y) % 8 + 8) % 8 == 0;
                ASSERT_EQ(dc.GetPixel(x, y), mark ? RGB(0, 0, 0) : RGB(0, 0, 255)) << x << "," << y;
            }
    }
}

TEST(CdcFigures, ClippingAndSavedStates) {
    QImage image = WhiteImage(10, 6);
    CDC dc(&image);
    const int saved = dc.SaveDC();
    // Set while the origin is still zero, so it covers device columns 2..5 and rows 1..3. The clip
    // stays on those device pixels when the viewport origin moves afterwards.
    dc.IntersectClipRect(2, 1, 6, 4);
    dc.SetViewportOrg(1, 0);
    dc.FillSolidRect(-5, -5, 50, 50, RGB(0, 0, 0));
    CRect clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    // The clip box is reported in logical units: device columns 2..5 less the viewport origin of 1
    // are 1..4.
    EXPECT_EQ(clip, CRect(1, 1, 5, 4));
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    // In MFC, FillSolidRect leaves its colour behind as the background colour. The restored state
    // must show the white that was saved before the fill.
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    CRgn region;
    region.CreateRectRgn(7, 4, 9, 6);
    // Limits the next fill to columns 7..8 and rows 4..5, although the fill asks for the whole
    // surface.
    dc.SelectClipRgn(&region);
    dc.FillSolidRect(0, 0, 10, 6, RGB(0, 0, 0));
    EXPECT_EQ(PixelArt(image, 10, 6),
              "..........\n"
              "..####....\n"
              "..####....\n"
              "..####....\n"
              ".......##.\n"
              ".......##.\n");
    // RestoreDC(saved) used up the one saved state, so there is nothing left for -1 to go back to.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(CdcFigures, MappingBetweenLogicalAndDevicePoints) {
    QImage image = WhiteImage(40, 40);
    CDC dc(&image);
    dc.SetViewportOrg(10, 5);
    dc.SetWindowOrg(2, 1);
    CPoint p(4, 4);
    // Device = logical - window origin + viewport origin: 4 - 2 + 10 = 12 and 4 - 1 + 5 = 8.
    // DPtoLP below must undo this exactly.
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(12, 8));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(4, 4));
    dc.SetPixel(4, 4, RGB(0, 0, 0));
    EXPECT_EQ(image.pixel(12, 8) & 0xFFFFFF, 0u);

    // GDI ignores extents in the fixed mapping modes, so the scalable mode has to be set before
    // SetWindowExt and SetViewportExt.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(40, 20);
    CRect r(0, 0, 500, 500);
    // The two axes scale separately: 500 * 40 / 1000 = 20 across and 500 * 20 / 1000 = 10 down.
    dc.LPtoDP(&r);
    EXPECT_EQ(r, CRect(0, 0, 20, 10));
    dc.SetMapMode(MM_TEXT);
    // Going back to MM_TEXT discards the 1000 x 1000 extent.
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
}

TEST(CdcFigures, Draw3dRectAndFrameRect) {
    QImage image = WhiteImage(6, 5);
    CDC dc(&image);
    // The last two numbers before the colours are a width and a height, not a corner. The first
    // colour takes the top and left sides, the second the right and bottom, including the
    // top-right and bottom-left corners.
    dc.Draw3dRect(0, 0, 5, 4, RGB(255, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelArt(image, 6, 5, {{RGB(255, 0, 0), 'r'}}),
              "rrrr#.\n"
              "r...#.\n"
              "r...#.\n"
              "#####.\n"
              "......\n");
    image.fill(0xFFFFFFFF);
    CBrush black(RGB(0, 0, 0));
    const CRect r(1, 1, 5, 4);
    // The frame is one pixel thick and lies inside the rectangle: columns 1..4, rows 1..3.
    dc.FrameRect(&r, &black);
    dc.InvertRect(CRect(0, 4, 3, 5));
    EXPECT_EQ(PixelArt(image, 6, 5),
              "......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "###...\n");
}

TEST(CdcFigures, MonochromeMemoryContextDrawsBlackAndWhite) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap mono;
    // A new memory context holds a monochrome bitmap, so a bitmap made compatible with it has one
    // bit per pixel as well.
    ASSERT_TRUE(mono.CreateCompatibleBitmap(&dc, 16, 2));
    EXPECT_TRUE(mono.IsMono());
    dc.SelectObject(&mono);
    const CRect all(0, 0, 16, 2);
    // Colours are reduced to black or white when drawn: this light one sets the bits to 1, the
    // dark red pixel below to 0.
    dc.FillSolidRect(&all, RGB(250, 240, 230));
    dc.SetPixel(3, 0, RGB(100, 20, 20));
    BYTE bits[4] = {};
    ASSERT_EQ(mono.GetBitmapBits(sizeof bits, bits), 4u);
    // Pixel 3 is bit 4 of the first byte, so 0xFF less 0x10 leaves 0xEF.
    EXPECT_EQ(bits[0], 0xEF);
    EXPECT_EQ(bits[1], 0xFF);
    BITMAP info;
    ASSERT_TRUE(mono.GetBitmap(&info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 2);
}

}  // namespace

namespace {

// Arcs, pies and chords run counter-clockwise from the start radial.
TEST(CdcFigures, ArcsRunCounterClockwiseFromTheStartRadial) {
    for (const bool reversed : {false, true}) {
        QImage image = WhiteImage(24, 24);
        CDC dc(&image);
        // From the right (3 o'clock) to the top (12 o'clock): the upper-right
        // quarter; reversed, the other three quarters.
        if (!reversed)
            dc.Arc(0, 0, 21, 21, 21, 10, 10, 0);
        else
            dc.Arc(0, 0, 21, 21, 10, 0, 21, 10);
        bool upperRight = false, elsewhere = false;
        // The box covers 0..20, so its centre is pixel (10, 10). The conditional picks which of
        // the two flags to set; column 10 and row 10 count as part of the upper-right quarter.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0) (x >= 10 && y <= 10 ? upperRight : elsewhere) = true;
        // Holds for the reversed arc too, since its two ends lie on column 10 and row 10.
        EXPECT_TRUE(upperRight);
        EXPECT_EQ(elsewhere, reversed);
    }
    QImage image = WhiteImage(24, 24);
    CDC dc(&image);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Pie(0, 0, 21, 21, 21, 10, 10, 0);
    // The same radials as the first arc, now filled: a point up and right of the centre is inside
    // the slice, those in the two quarters to the left are outside.
    EXPECT_EQ(dc.GetPixel(15, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 15), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
}

TEST(CdcFigures, PolygonsFillByTheTopLeftRule) {
    // Without a pen the right and bottom edges stay out; with one the
    // outline passes through every vertex.
    const struct {
        int pen, brush;
        const char* expected;
    } cases[] = {
        {NULL_PEN, BLACK_BRUSH, "........\n.####...\n.####...\n.####...\n........\n"},
        {BLACK_PEN, WHITE_BRUSH, "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n"},
    };
    // Without a pen the square fills columns 1..4 and rows 1..3. With one the outline reaches the
    // vertex (5, 4), so it covers columns 1..5 and rows 1..4.
    const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    for (const auto& c : cases) {
        QImage image = WhiteImage(8, 5);
        CDC dc(&image);
        dc.SelectStockObject(c.pen);
        dc.SelectStockObject(c.brush);
        dc.Polygon(square, 4);
        EXPECT_EQ(PixelArt(image, 8, 5), c.expected);
    }
}

TEST(CdcFigures, HatchBrushBackgroundFollowsTheBackgroundMode) {
    QImage image = WhiteImage(8, 8);
    CDC dc(&image);
    CBrush hatch(HS_CROSS, RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(CRect(0, 0, 8, 4), &hatch);
    dc.SetBkMode(OPAQUE);
    // The tile is anchored at the brush origin and not at the filled rectangle. Its horizontal
    // line lies on row 0, so row 4 shows just the vertical line at column 0.
    dc.FillRect(CRect(0, 4, 8, 8), &hatch);
    EXPECT_EQ(PixelArt(image, 8, 8, {{RGB(255, 0, 0), 'r'}}),
              "########\n"
              "#.......\n"
              "#.......\n"
              "#.......\n"
              "#rrrrrrr\n"
              "#rrrrrrr\n"
              "#rrrrrrr\n"
              "#rrrrrrr\n");
}

}  // namespace
