// Painting of screen objects without a project: drawings, handles, texts in
// the panel fonts, pattern fills and the built-in shape libraries, checked on
// recorded calls and on pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "platform/gdi/crecordingdc.h"
#include "platform/test/test_env.h"
#include "tests/platform/gdi/pixelart.h"

namespace {

using namespace hmi;

constexpr COLORREF kWhite = RGB(255, 255, 255);

class PaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        hmi::test::EnsureGuiApplication();
        g_context.BuildPalette(0);
        g_context.m_zoom = 1;
        g_context.m_windowBackColor = 128;
        g_context.m_characterMode = 1;
        g_context.m_showObjectIds = 0;
        g_context.m_currentState = 0;
        g_context.m_currentLanguage = 0;
        g_context.m_highlightedGroup = -1;
        g_context.m_selGroupSeen = g_context.m_selMixed = 0;
        g_context.m_selFirstGroup = -1;
        g_context.OpenAsciiFonts(CString((hmi::test::SourceDir() + "/data").c_str()));
        m_previous = SetTextReporter([this](const CString& text, int) { m_messages.push_back(text.GetString()); });
    }
    void TearDown() override {
        SetTextReporter(m_previous);
        g_context.m_zoom = 1;
    }

    static COLORREF Color(WORD index) { return g_context.PaletteColor(index); }

    static std::unique_ptr<CDrawObject> Drawing(BYTE type, CRect r, BYTE penWidth = 1, BYTE drawStyle = 0) {
        auto d = std::make_unique<CDrawObject>();
        d->m_type = type;
        d->m_rect = r;
        d->m_penWidth = penWidth;
        d->m_drawStyle = drawStyle;
        return d;
    }

    std::vector<std::string> m_messages;
    TextReporter m_previous;
};

const RECT kNone{0, 0, 0, 0};

TEST_F(PaintingTest, ArithmeticHelpers) {
    struct Root {
        LONGLONG n, root;
    };
    for (Root c : {Root{0, 0}, Root{1, 1}, Root{2, 1}, Root{3, 1}, Root{4, 2}, Root{99, 9}, Root{100, 10},
                   Root{1LL << 40, 1LL << 20}})
        EXPECT_EQ(CBaseObject::IntSqrt(c.n), c.root) << c.n;
    EXPECT_EQ(CBaseObject::SinX10000(90), 10000);
    // pi is taken as 3.1415926535 and the product truncated.
    EXPECT_EQ(CBaseObject::SinX10000(30), 4999);
    EXPECT_EQ(CBaseObject::CosX10000(0), 10000);
    EXPECT_EQ(CBaseObject::CosX10000(180), -10000);
    EXPECT_EQ(CBaseObject::SinX10000(-45), -7071);

    auto line = Drawing(kLine, CRect(10, 10, 50, 10), 3);
    POINT p[4];
    ASSERT_TRUE(line->ThickLineCorners(10, 10, 50, 10, p));
    EXPECT_EQ(std::vector<LONG>({p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y}),
              std::vector<LONG>({10, 11, 50, 11, 50, 9, 10, 9}));
    // Drawn from the bottom-left corner: the other pair of offsets.
    line->m_drawStyle = 2;
    ASSERT_TRUE(line->ThickLineCorners(0, 0, 30, 40, p));
    EXPECT_EQ(std::vector<LONG>({p[0].x, p[0].y, p[2].x, p[2].y}), std::vector<LONG>({31, 1, -1, 40}));
    EXPECT_FALSE(line->ThickLineCorners(5, 5, 5, 5, p));
}

TEST_F(PaintingTest, DrawingCallsFollowTheirGeometry) {
    struct Case {
        const char* name;
        BYTE type;
        CRect rect;
        BYTE width, style;
        const char* call;
        std::string expected;
    };
    const Case cases[] = {
        {"thick line is a quadrilateral", kLine, CRect(10, 10, 50, 10), 3, 0, "Polygon",
         "Polygon([(10,11),(50,11),(50,9),(10,9)])"},
        {"thin vertical line", kLine, CRect(10, 10, 10, 50), 1, 0, "LineTo", "LineTo(10,51)"},
        {"thin horizontal line", kLine, CRect(10, 10, 50, 10), 1, 0, "LineTo", "LineTo(51,10)"},
        {"rectangle of width 2", kRectangle, CRect(10, 10, 50, 30), 2, 0, "Rectangle", "Rectangle(11,11,51,31)"},
        {"ellipse of width 3", kEllipse, CRect(10, 10, 50, 30), 3, 0, "Ellipse", "Ellipse(11,11,49,29)"},
        {"arc style 0: upper right quarter around (0,50)", kArc, CRect(0, 0, 100, 50), 1, 0, "Arc",
         "Arc(-100,0,100,100,100,50,0,0)"},
        {"arc style 1: lower left quarter around (100,0)", kArc, CRect(0, 0, 100, 50), 1, 1, "Arc",
         "Arc(200,50,0,-50,0,0,100,50)"},
        {"arc style 2: upper left quarter around (100,50)", kArc, CRect(0, 0, 100, 50), 1, 2, "Arc",
         "Arc(0,0,200,100,100,0,0,50)"},
        {"arc style 3: lower right quarter around (0,0)", kArc, CRect(0, 0, 100, 50), 1, 3, "Arc",
         "Arc(100,50,-100,-50,0,50,100,0)"},
    };
    for (const Case& c : cases) {
        CRecordingDC dc(128, 128);
        Drawing(c.type, c.rect, c.width, c.style)->Draw(&dc, kNone, kNone, kNone, FALSE);
        const auto calls = dc.CallsNamed(c.call);
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.back(), c.expected) << c.name;
    }
    // A thick line is never drawn with LineTo; a point draws nothing.
    CRecordingDC dc(64, 64);
    Drawing(kLine, CRect(10, 10, 50, 10), 3)->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_TRUE(dc.CallsNamed("LineTo").empty());
    dc.ClearCalls();
    Drawing(kLine, CRect(5, 5, 5, 5))->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_TRUE(dc.CallsNamed("LineTo").empty());
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
}

TEST_F(PaintingTest, ClipScaleAndBadTypes) {
    auto box = Drawing(kRectangle, CRect(10, 10, 50, 30));
    CRecordingDC dc(128, 128);
    // A clip away from the object paints nothing; a straight line is reached
    // 5 pixels across.
    box->Draw(&dc, RECT{60, 60, 90, 90}, kNone, kNone, FALSE);
    EXPECT_TRUE(dc.CallsNamed("Rectangle").empty());
    auto line = Drawing(kLine, CRect(10, 10, 50, 10));
    line->Draw(&dc, RECT{0, 14, 60, 20}, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("LineTo").size(), 1u);

    // Scaled into a cell half the size.
    dc.ClearCalls();
    box->Draw(&dc, kNone, RECT{0, 0, 100, 100}, RECT{0, 0, 50, 50}, TRUE);
    EXPECT_EQ(dc.CallsNamed("Rectangle"), std::vector<std::string>({"Rectangle(5,5,26,16)"}));
    // A source without width draws nothing rather than divide by zero.
    dc.ClearCalls();
    box->Draw(&dc, kNone, RECT{0, 0, 0, 100}, RECT{0, 0, 50, 50}, TRUE);
    EXPECT_TRUE(dc.Calls().empty());

    // Zoom 2 doubles the screen rectangle.
    g_context.m_zoom = 2;
    box->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("Rectangle"), std::vector<std::string>({"Rectangle(20,20,101,61)"}));
    g_context.m_zoom = 1;

    // Objects (or vertices) far beyond any surface, as damaged files hold
    // them, are not painted.
    dc.ClearCalls();
    Drawing(kArc, CRect(-2000000000, 0, 2000000000, 10))->Draw(&dc, kNone, kNone, kNone, FALSE);
    auto far = Drawing(kPolygon, CRect(0, 0, 10, 10));
    far->m_points.AddTail(new CPointObject(0, 0));
    far->m_points.AddTail(new CPointObject(2000000000, 5));
    far->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_TRUE(dc.CallsNamed("Arc").empty());
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());

    auto odd = Drawing(9, CRect(1, 1, 9, 9));
    dc.ClearCalls();
    odd->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(m_messages, std::vector<std::string>({"An invalid Object !"}));
}

TEST_F(PaintingTest, ThickStraightLineStaysInsideThePreviewCell) {
    // A vertical line 5 wide (4 between its edges) at the cell's left edge is
    // pushed right.
    auto line = Drawing(kLine, CRect(0, 0, 0, 40), 5);
    CRecordingDC dc(64, 64);
    line->Draw(&dc, kNone, RECT{0, 0, 40, 40}, RECT{10, 10, 30, 30}, TRUE);
    EXPECT_EQ(dc.CallsNamed("Polygon"), std::vector<std::string>({"Polygon([(14,10),(14,30),(10,30),(10,10)])"}));
    // At the right edge it ends on the cell's right edge, starting at
    // right - width + 1.
    line->m_rect = CRect(40, 0, 40, 40);
    dc.ClearCalls();
    line->Draw(&dc, kNone, RECT{0, 0, 40, 40}, RECT{10, 10, 30, 30}, TRUE);
    EXPECT_EQ(dc.CallsNamed("Polygon"), std::vector<std::string>({"Polygon([(30,10),(30,30),(26,30),(26,10)])"}));
}

TEST_F(PaintingTest, ScaleTicks) {
    // Vertical scale, 8 divisions over 40 pixels: ticks every 5.125 pixels,
    // the ninth (at 41) below the scale.
    auto scale = Drawing(kScale, CRect(10, 10, 30, 50));
    scale->m_scaleStyle = 1;
    scale->m_scaleDivisions = 8;
    CRecordingDC dc(64, 64);
    scale->Draw(&dc, kNone, kNone, kNone, FALSE);
    std::vector<std::string> expected;
    for (int y : {10, 15, 20, 25, 30, 35, 40, 45, 50}) expected.push_back("MoveTo(10," + std::to_string(y) + ")");
    EXPECT_EQ(dc.CallsNamed("MoveTo"), expected);
    EXPECT_EQ(dc.GetPixel(12, 45), Color(211));
    EXPECT_EQ(dc.GetPixel(12, 47), kWhite);

    // Horizontal scale: each tick followed by the right-hand line; the fifth
    // tick (at 41) lies right of the scale.
    scale->m_scaleStyle = 2;
    scale->m_scaleDivisions = 4;
    scale->m_rect = CRect(0, 0, 40, 10);
    dc.ClearCalls();
    scale->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("MoveTo"), std::vector<std::string>({"MoveTo(0,0)", "MoveTo(40,0)", "MoveTo(10,0)",
                                                                  "MoveTo(40,0)", "MoveTo(20,0)", "MoveTo(40,0)",
                                                                  "MoveTo(30,0)", "MoveTo(40,0)"}));

    // Upper half arc: 2 divisions give ticks at 0, 90 and 180 degrees, then
    // the arc inside them.
    scale->m_scaleStyle = 0;
    scale->m_scaleDivisions = 2;
    scale->m_scaleTickLength = 4;
    scale->m_rect = CRect(0, 0, 40, 20);
    dc.ClearCalls();
    scale->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("MoveTo"), std::vector<std::string>({"MoveTo(36,20)", "MoveTo(20,4)", "MoveTo(4,20)"}));
    EXPECT_EQ(dc.CallsNamed("LineTo"), std::vector<std::string>({"LineTo(40,20)", "LineTo(20,0)", "LineTo(0,20)"}));
    EXPECT_EQ(dc.CallsNamed("Arc"), std::vector<std::string>({"Arc(4,4,36,36,40,20,0,20)"}));

    // No divisions, or a style past 5, draw nothing.
    for (BYTE style : {BYTE(1), BYTE(6)}) {
        scale->m_scaleStyle = style;
        scale->m_scaleDivisions = style == 1 ? 0 : 4;
        dc.ClearCalls();
        scale->Draw(&dc, kNone, kNone, kNone, FALSE);
        EXPECT_TRUE(dc.CallsNamed("LineTo").empty() && dc.CallsNamed("Arc").empty()) << int(style);
    }
}

TEST_F(PaintingTest, HandlesAndSelectionSummary) {
    auto box = Drawing(kRectangle, CRect(10, 10, 50, 30));
    CRecordingDC dc(64, 64);
    box->DrawHandles(&dc, 0);
    EXPECT_EQ(dc.CallsNamed("Rectangle"),
              std::vector<std::string>({"Rectangle(5,5,11,11)", "Rectangle(49,5,55,11)", "Rectangle(49,29,55,35)",
                                        "Rectangle(5,29,11,35)"}));
    // Dark window: white pen, black brush.
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 0, 0));
    EXPECT_EQ(g_context.m_selMixed, 1);

    // Grouped members of the highlighted group are red, at the group
    // rectangle, zoomed; a second group makes the selection mixed.
    g_context.m_selMixed = 0;
    g_context.m_zoom = 2;
    g_context.m_windowBackColor = 135;
    g_context.m_highlightedGroup = 3;
    box->m_grouped = 1;
    box->m_groupNo = 3;
    box->m_groupRect = CRect(5, 5, 20, 20);
    dc.ClearCalls();
    box->DrawHandles(&dc, 0);
    EXPECT_EQ(dc.CallsNamed("Rectangle").front(), "Rectangle(5,5,11,11)");
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(g_context.m_selGroupSeen, 1);
    EXPECT_EQ(g_context.m_selFirstGroup, 3);
    EXPECT_EQ(g_context.m_selMixed, 0);
    box->DrawHandles(&dc, 0);
    EXPECT_EQ(g_context.m_selMixed, 0);
    box->m_groupNo = 4;
    box->DrawHandles(&dc, 0);
    EXPECT_EQ(g_context.m_selMixed, 1);
}

TEST_F(PaintingTest, PinnedMarker) {
    auto box = Drawing(kRectangle, CRect(10, 10, 50, 30));
    box->m_pinned = 1;
    CRecordingDC dc(64, 64);
    box->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("Ellipse"), std::vector<std::string>({"Ellipse(40,10,50,20)", "Ellipse(43,13,47,17)"}));
    EXPECT_EQ(dc.GetPixel(45, 10), RGB(255, 255, 0));
}

TEST_F(PaintingTest, TextMasksAndAlignment) {
    CPartObject part;
    part.m_type = kBitLamp;
    // Centred "AB", a carriage return and "C" in the 8-pixel font: the block
    // is 16 wide and the second line starts 4 pixels in.
    part.SetFontMetrics(0);
    EXPECT_EQ(part.LineStartX(RECT{0, 0, 16, 16}, "AB\rC", 1, 1), 4);
    EXPECT_EQ(part.LineStartX(RECT{0, 0, 16, 16}, "AB\rC", 2, 1), 8);
    EXPECT_EQ(part.LineStartX(RECT{0, 0, 16, 16}, "AB\rC", 0, 1), 0);
    // A double-byte pair counts 16 pixels in the 8-pixel font.
    EXPECT_EQ(part.LineStartX(RECT{0, 0, 32, 8}, "\xB0\xA1", 1, 0), 8);

    BYTE glyphC[8];
    g_context.ReadGlyph8('C', glyphC);
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    CDC dc(&image);
    part.DrawText(&dc, "AB\rC", 0, 10, 4, 135, 1, 0, 0);
    // The glyph's set bits take the colour, the rest shows the green below.
    const COLORREF ink = Color(135);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool set = (glyphC[row] >> (7 - col)) & 1;
            EXPECT_EQ(dc.GetPixel(14 + col, 12 + row), set ? ink : RGB(0, 255, 0)) << row << "," << col;
        }
    // Nothing outside the 16 x 16 block changed.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || x >= 26 || y < 4 || y >= 20) {
                EXPECT_EQ(dc.GetPixel(x, y), RGB(0, 255, 0)) << x << "," << y;
            }

    // In the 8-pixel font a double-byte pair draws as two 8-pixel glyphs.
    BYTE g0[8], g1[8];
    g_context.ReadGlyph8(0xB0, g0);
    g_context.ReadGlyph8(0xA1, g1);
    QImage two(16, 8, QImage::Format_RGB32);
    two.fill(Qt::white);
    CDC twoDc(&two);
    part.DrawText(&twoDc, "\xB0\xA1", 0, 0, 0, 128, 0, 0, 0);
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(twoDc.GetPixel(col, 3) == Color(128), bool((g0[3] >> (7 - col)) & 1)) << col;
        EXPECT_EQ(twoDc.GetPixel(8 + col, 3) == Color(128), bool((g1[3] >> (7 - col)) & 1)) << col;
    }
}

TEST_F(PaintingTest, DoubleByteGlyphsInTheSixteenPixelFont) {
    // A pair of bytes from 127 up is one 16 x 16 glyph of the language font:
    // the block is 16 wide, ink in the colour, the rest transparent.
    CPartObject part;
    part.m_type = kBitLamp;
    BYTE expected[32];
    g_context.RenderGlyphBitmap("\xC4\xD6", expected, 16, 0, 0, 0, 0);
    QImage image(24, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    CDC dc(&image);
    part.DrawText(&dc, "\xC4\xD6", 1, 2, 2, 135, 0, 0, 0);
    EXPECT_EQ(part.GetTextExtent("\xC4\xD6", 1), CSize(16, 16));
    int inked = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const bool ink = !((expected[row * 2 + col / 8] >> (7 - col % 8)) & 1);
            inked += ink;
            EXPECT_EQ(dc.GetPixel(2 + col, 2 + row), ink ? Color(135) : RGB(0, 255, 0)) << row << "," << col;
        }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(dc.GetPixel(18, 2), RGB(0, 255, 0));
}

TEST_F(PaintingTest, GlyphKindsAndMagnification) {
    CPartObject part;
    part.m_magnify = 2;
    CRecordingDC dc(64, 64);
    const BYTE glyph[72] = {0x80};
    for (int kind = 0; kind < 5; ++kind) part.DrawGlyph(&dc, 0, 0, glyph, 135, kind);
    part.DrawGlyph(&dc, 0, 0, glyph, 135, 5);
    EXPECT_EQ(dc.CallsNamed("StretchDIBits"),
              std::vector<std::string>({"StretchDIBits(0,0,16,16,0,0,8,8,1,0xCC0020)",
                                        "StretchDIBits(0,0,16,32,0,0,8,16,1,0xCC0020)",
                                        "StretchDIBits(0,0,32,48,0,0,16,24,1,0xCC0020)",
                                        "StretchDIBits(0,0,32,32,0,0,16,16,1,0xCC0020)",
                                        "StretchDIBits(0,0,48,48,0,0,24,24,1,0xCC0020)"}));
    // Kinds 3 and 4 paint their clear bits: the top-left pixel is the key.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(200, 200, 200));
    EXPECT_EQ(dc.GetPixel(2, 0), Color(135));
}

TEST_F(PaintingTest, PatternFills) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    // Pattern 7 is a checkerboard: set bits (even x + y) take the first colour.
    g_context.FillShapePattern(&dc, RECT{0, 0, 15, 15}, 7, 132, 128, 3, nullptr, 0);
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x)
            EXPECT_EQ(dc.GetPixel(x, y), (x + y) % 2 == 0 ? Color(132) : Color(128)) << x << "," << y;
    // The right column and bottom row are included (the pen's colour 1);
    // nothing beyond.
    EXPECT_EQ(dc.GetPixel(15, 15), Color(132));
    EXPECT_EQ(dc.GetPixel(16, 16), kWhite);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);

    // Pattern 20: rows 0 and 4 clear, the others set.
    g_context.FillShapePattern(&dc, RECT{0, 0, 15, 15}, 20, 132, 128, 3, nullptr, 0);
    EXPECT_EQ(dc.GetPixel(5, 4), Color(128));
    EXPECT_EQ(dc.GetPixel(5, 5), Color(132));
    // A pattern past the table fills with the first colour.
    g_context.FillShapePattern(&dc, RECT{0, 0, 15, 15}, 27, 133, 128, 3, nullptr, 0);
    EXPECT_EQ(dc.GetPixel(5, 4), Color(133));
    EXPECT_EQ(dc.GetPixel(6, 4), Color(133));
    // Kinds other than 3, 4 and 6 draw nothing; so does a polygon of no points.
    image.fill(Qt::white);
    g_context.FillShapePattern(&dc, RECT{0, 0, 15, 15}, 0, 133, 128, 5, nullptr, 0);
    g_context.FillShapePattern(&dc, RECT{0, 0, 15, 15}, 0, 133, 128, 6, nullptr, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);

    // A filled polygon takes the pattern through its vertices.
    auto polygon = Drawing(kPolygon, CRect(2, 2, 20, 20));
    for (POINT p : {POINT{2, 2}, POINT{20, 2}, POINT{20, 20}, POINT{2, 20}})
        polygon->m_points.AddTail(new CPointObject(p.x, p.y));
    polygon->m_filled = 1;
    polygon->m_fillColor = 132;
    polygon->m_fillPattern = 0;
    polygon->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.GetPixel(10, 10), Color(132));
    EXPECT_EQ(dc.GetPixel(2, 10), Color(211));
}

// The screen colours of palette indexes; -1 stands for untouched white.
std::vector<COLORREF> Colors(const std::vector<int>& indexes) {
    std::vector<COLORREF> out;
    for (int i : indexes) out.push_back(i < 0 ? kWhite : g_context.PaletteColor(WORD(i)));
    return out;
}

TEST_F(PaintingTest, RaisedAndSunkenFrames) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    g_context.DrawBuiltinShape(&dc, 10, 20, 50, 40, 80, 0, 0, 135);
    EXPECT_EQ(dc.GetPixel(10, 30), Color(135));
    EXPECT_EQ(dc.GetPixel(30, 20), Color(135));
    EXPECT_EQ(dc.GetPixel(50, 20), Color(128));
    EXPECT_EQ(dc.GetPixel(10, 40), Color(128));
    EXPECT_EQ(dc.GetPixel(50, 30), Color(128));
    EXPECT_EQ(dc.GetPixel(30, 40), Color(128));
    for (POINT p : {POINT{11, 21}, POINT{49, 39}, POINT{30, 30}}) EXPECT_EQ(dc.GetPixel(p.x, p.y), Color(132));
    EXPECT_EQ(dc.GetPixel(51, 41), kWhite);

    // Depth 3 raised: rings f, f-1, f-2 top-left; f-7, f-6, f-5, f-5
    // bottom-right; fill from (3, 3) in.
    g_context.DrawBuiltinShape(&dc, 0, 0, 20, 20, 80, 3, 0, 135);
    std::vector<COLORREF> top, bottom;
    for (int k = 0; k < 4; ++k) {
        top.push_back(dc.GetPixel(10, k));
        bottom.push_back(dc.GetPixel(10, 20 - k));
    }
    EXPECT_EQ(top, Colors({135, 134, 133, 132}));
    EXPECT_EQ(bottom, Colors({128, 129, 130, 130}));

    // Style 2 in state 1 is style 6 in state 0; library 81 has no state 1,
    // library 80 no state 2.
    auto picture = [](BYTE library, BYTE style, BYTE state) {
        QImage out(32, 32, QImage::Format_RGB32);
        out.fill(Qt::white);
        CDC pdc(&out);
        g_context.DrawBuiltinShape(&pdc, 2, 2, 28, 26, library, style, state, 135);
        return out;
    };
    EXPECT_EQ(picture(80, 2, 1), picture(80, 6, 0));
    EXPECT_NE(picture(80, 2, 1), picture(80, 2, 0));
    QImage blank(32, 32, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(picture(81, 0, 1), blank);
    EXPECT_EQ(picture(80, 0, 2), blank);
    EXPECT_EQ(picture(80, 8, 0), blank);
    EXPECT_EQ(picture(81, 17, 0), blank);
    EXPECT_EQ(picture(82, 0, 0), blank);

    // A base colour near 0 shades into palette entry 0.
    g_context.DrawBuiltinShape(&dc, 0, 0, 20, 20, 80, 0, 0, 3);
    EXPECT_EQ(dc.GetPixel(20, 10), g_context.PaletteColor(0));
}

TEST_F(PaintingTest, GradientBands) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    // Down over 20 rows: bands of 2 rows from f to f-7; rows 16 to 19 untouched.
    g_context.DrawBuiltinShape(&dc, 0, 0, 9, 19, 81, 0, 0, 135);
    std::vector<COLORREF> rows;
    for (int y = 0; y < 20; ++y) rows.push_back(dc.GetPixel(5, y));
    EXPECT_EQ(rows, Colors({135, 135, 134, 134, 133, 133, 132, 132, 131, 131, 130, 130, 129, 129, 128, 128,
                                      -1, -1, -1, -1}));
    EXPECT_EQ(dc.GetPixel(9, 0), Color(135));

    // Ridge over 16 columns: dark at both ends, light in the middle two.
    g_context.DrawBuiltinShape(&dc, 20, 0, 35, 3, 81, 7, 0, 135);
    std::vector<COLORREF> cols;
    for (int x = 20; x < 36; ++x) cols.push_back(dc.GetPixel(x, 1));
    EXPECT_EQ(cols, Colors({128, 129, 130, 131, 132, 133, 134, 135, 135, 134, 133, 132, 131, 130, 129, 128}));
    // Valley is the reverse.
    g_context.DrawBuiltinShape(&dc, 20, 10, 35, 13, 81, 6, 0, 135);
    EXPECT_EQ(dc.GetPixel(20, 11), Color(135));
    EXPECT_EQ(dc.GetPixel(27, 11), Color(128));

    // Fewer lines than bands draw nothing.
    image.fill(Qt::white);
    g_context.DrawBuiltinShape(&dc, 0, 0, 20, 6, 81, 0, 0, 135);
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);

    // Corner from the top-left: each pixel takes min(x - L, y - T).
    g_context.DrawBuiltinShape(&dc, 0, 0, 15, 15, 81, 8, 0, 135);
    EXPECT_EQ(dc.GetPixel(0, 15), Color(128));
    EXPECT_EQ(dc.GetPixel(7, 12), Color(135));
    EXPECT_EQ(dc.GetPixel(12, 3), Color(131));

    // Centred cross: light through the middle, dark in the corners.
    image.fill(Qt::white);
    g_context.DrawBuiltinShape(&dc, 0, 0, 31, 15, 81, 16, 0, 135);
    EXPECT_EQ(dc.GetPixel(15, 0), Color(135));
    EXPECT_EQ(dc.GetPixel(0, 7), Color(135));
    EXPECT_EQ(dc.GetPixel(0, 0), Color(128));
    EXPECT_EQ(dc.GetPixel(31, 15), Color(128));

    // Top triangle: the bottom row is darkest, the top row of the square
    // lightest in its middle columns.
    image.fill(Qt::white);
    g_context.DrawBuiltinShape(&dc, 0, 0, 31, 15, 81, 12, 0, 135);
    EXPECT_EQ(dc.GetPixel(0, 15), Color(128));
    EXPECT_EQ(dc.GetPixel(31, 15), Color(128));
    EXPECT_EQ(dc.GetPixel(15, 0), Color(135));
    // Left of the square's columns, above its rows: the row colour.
    EXPECT_EQ(dc.GetPixel(2, 0), Color(128));
}

TEST_F(PaintingTest, DrawingHitTestsAtBothZooms) {
    struct Case {
        BYTE type;
        CRect rect;
        BYTE filled;
        CPoint point;  // panel pixels
        bool hit;
    };
    const Case cases[] = {
        {kRectangle, CRect(10, 10, 50, 30), 0, CPoint(30, 20), false},
        {kRectangle, CRect(10, 10, 50, 30), 0, CPoint(11, 20), true},
        {kRectangle, CRect(10, 10, 50, 30), 1, CPoint(30, 20), true},
        {kLine, CRect(10, 10, 50, 10), 0, CPoint(30, 12), true},
        {kLine, CRect(10, 10, 50, 10), 0, CPoint(30, 40), false},
        {kEllipse, CRect(10, 10, 50, 30), 0, CPoint(30, 10), true},
        {kEllipse, CRect(10, 10, 50, 30), 0, CPoint(30, 20), false},
    };
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        for (const Case& c : cases) {
            auto d = Drawing(c.type, c.rect);
            d->m_filled = c.filled;
            const CRect got = d->HitTest(CPoint(c.point.x * zoom, c.point.y * zoom));
            EXPECT_EQ(!got.IsRectEmpty() || (c.type == kLine && got != CRect()), c.hit)
                << int(c.type) << " zoom " << zoom << " at " << c.point.x << "," << c.point.y;
        }
    }
}

TEST_F(PaintingTest, PartHitTestsAtBothZooms) {
    // The band around an outline is 5 screen pixels whatever the zoom.
    struct Case {
        BYTE type;
        BYTE hasText;
        const char* text;
        CPoint panel;   // rectangle (20, 20, 60, 50)
        int screenDx;   // added after zooming
        bool hit;
    };
    const Case cases[] = {
        {kBitLamp, 0, "", CPoint(40, 35), 0, false},  // outline only: the middle misses
        {kBitLamp, 0, "", CPoint(20, 35), 4, true},   // the band around the edge
        {kBitLamp, 0, "", CPoint(20, 35), -4, true},
        {kBitLamp, 0, "", CPoint(20, 35), -6, false},
        {kBitLamp, 0, "", CPoint(20, 35), 6, false},
        {kBitLamp, 1, "", CPoint(40, 35), 0, false},  // text flag without text
        {kBitLamp, 1, "ON", CPoint(40, 35), 0, true},
        {kText, 0, "T", CPoint(40, 35), 0, true},
        {kNumericInput, 0, "", CPoint(40, 35), 0, true},
        {kBarGraph, 0, "", CPoint(40, 35), 0, true},
        {kMeterDisplay, 0, "", CPoint(40, 35), 0, true},
        {kTrendDisplay, 0, "", CPoint(40, 35), 0, false},
        {kTrendDisplay, 0, "", CPoint(20, 35), 0, true},
        {kAlarmScan, 0, "", CPoint(20, 20), 0, false},
        {kWindowAttribute, 0, "", CPoint(40, 35), 0, false},
    };
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        for (const Case& c : cases) {
            CPartObject part;
            part.m_type = c.type;
            part.m_rect = CRect(20, 20, 60, 50);
            part.m_hasText = c.hasText;
            part.m_stateText[0] = c.text;
            const CRect got = part.HitTest(CPoint(c.panel.x * zoom + c.screenDx, c.panel.y * zoom));
            EXPECT_EQ(!got.IsRectEmpty(), c.hit)
                << int(c.type) << " zoom " << zoom << " at " << c.panel.x << "+" << c.screenDx << "," << c.panel.y;
            if (c.hit) {
                EXPECT_TRUE(got == CRect(20 * zoom, 20 * zoom, 60 * zoom, 50 * zoom));
            }
        }
    }
}

TEST_F(PaintingTest, HitTestDropsWhatTheTypeCannotUse) {
    struct Case {
        BYTE type;
        BYTE bitmapLib, shapeLib, hasText;
    };
    const Case cases[] = {
        {kText, 100, 100, 1},         {kNumericDisplay, 100, 100, 1}, {kNumericInput, 100, 3, 1},
        {kBitmap, 3, 100, 0},         {kTrendDisplay, 100, 100, 0},   {kBarGraph, 3, 3, 0},
        {kShape, 100, 3, 0},          {kBitLamp, 3, 3, 1},
    };
    for (const Case& c : cases) {
        CPartObject part;
        part.m_type = c.type;
        part.m_rect = CRect(0, 0, 10, 10);
        part.m_bitmapLib = 3;
        part.m_shapeLib = 3;
        part.m_hasText = 1;
        part.HitTest(CPoint(5, 5));
        EXPECT_EQ(part.m_bitmapLib, c.bitmapLib) << int(c.type);
        EXPECT_EQ(part.m_shapeLib, c.shapeLib) << int(c.type);
        EXPECT_EQ(part.m_hasText, c.hasText) << int(c.type);
    }
}

TEST_F(PaintingTest, PartOutlinesAndPreviews) {
    CPartObject lamp;
    lamp.m_type = kBitLamp;
    lamp.m_rect = CRect(10, 10, 40, 30);
    CRecordingDC dc(128, 128);
    lamp.Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("Rectangle"), std::vector<std::string>({"Rectangle(10,10,41,31)"}));
    // On the light window and in previews the outline is black.
    g_context.m_windowBackColor = 135;
    lamp.Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.GetPixel(10, 20), RGB(0, 0, 0));

    // The window attribute object and text parts get no outline.
    dc.ClearCalls();
    for (BYTE type : {BYTE(kWindowAttribute), BYTE(kText), BYTE(kNumericDisplay)}) {
        CPartObject part;
        part.m_type = type;
        part.m_rect = CRect(10, 10, 40, 30);
        part.Draw(&dc, kNone, kNone, kNone, FALSE);
    }
    EXPECT_TRUE(dc.CallsNamed("Rectangle").empty());

    // Bar graph rising: background in state 1's colour, lower half in state 0's.
    CPartObject bar;
    bar.m_type = kBarGraph;
    bar.m_rect = CRect(50, 10, 70, 49);
    bar.m_textColor[0] = 133;
    bar.m_textColor[1] = 130;
    bar.m_textColor[2] = 135;
    bar.Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.GetPixel(60, 15), Color(130));
    EXPECT_EQ(dc.GetPixel(60, 40), Color(133));
    EXPECT_EQ(dc.GetPixel(60, 31), Color(135));

    // A full meter: the ellipse and the needle of state 0's colour.
    CPartObject meter;
    meter.m_type = kMeterDisplay;
    meter.m_formatB = 1;
    meter.m_rect = CRect(80, 10, 119, 49);
    meter.m_textColor[0] = 132;
    dc.ClearCalls();
    meter.Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(dc.CallsNamed("Ellipse").front(), "Ellipse(80,10,120,50)");
    EXPECT_EQ(dc.GetPixel(101, 15), Color(132));
}

TEST_F(PaintingTest, IdLabelsKeepTheirSizeAtZoomTwo) {
    g_context.m_showObjectIds = 1;
    CPartObject input;
    input.m_type = kNumericInput;
    input.m_objectId = 5;
    input.m_rect = CRect(10, 10, 60, 40);
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        CRecordingDC dc(160, 100);
        input.Draw(&dc, kNone, kNone, kNone, FALSE);
        // "NE_5" in the 16-pixel font: a 32 x 16 block at the zoomed corner
        // whatever the zoom.
        const std::vector<std::string> blits = dc.CallsNamed("BitBlt");
        ASSERT_FALSE(blits.empty());
        const std::string at = std::to_string(10 * zoom);
        EXPECT_EQ(blits.back(), "BitBlt(" + at + "," + at + ",32,16,0,0,0xEE0086)") << zoom;
        int inked = 0;
        for (int y = 10 * zoom; y < 10 * zoom + 16; ++y)
            for (int x = 10 * zoom; x < 10 * zoom + 32; ++x) inked += dc.GetPixel(x, y) == Color(151);
        EXPECT_GT(inked, 20) << zoom;
    }
    g_context.m_showObjectIds = 0;
}

}  // namespace
