/*
 * Checks how the device context draws and measures text and how it chooses fonts, using small
 * white images. The fixture owns an Arial font that the drawing tests select before they measure
 * or draw. InkBox reduces an image to the bounds of one colour, and the tests compare those bounds
 * with extents taken from the same context. Layout expectations therefore follow the font actually
 * in use instead of fixed glyph sizes.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>
#include <cstring>

#include "platform/gdi/cdc.h"
#include "platform/gdi/fontsubstitution.h"
#include "tests/platform/gdi/pixelart.h"

using hmi::test::WhiteImage;

namespace {

class CdcText : public ::testing::Test {
protected:
    void SetUp() override {
        hmi::test::EnsureGuiApplication();
        LOGFONT lf;
        lf.lfHeight = -13;
        std::strcpy(lf.lfFaceName, "Arial");
        // A fatal failure here keeps the test body from running, so no test draws with a font that
        // was not created.
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
    }
    CFont m_font;
};

// The bounding box of the pixels in the given colour.
CRect InkBox(const QImage& image, COLORREF color) {
    // Starts inside out, so the first matching pixel sets all four edges. If the colour does not
    // occur, the caller gets this inverted rectangle back.
    CRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    // COLORREF keeps red in the low byte and QRgb keeps it in bits 16 to 23, so the channels are
    // repacked. qRgb also sets full alpha, so only opaque pixels match.
    const QRgb want = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == want) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // Right and bottom are exclusive: a single pixel at (4,7) gives (4,7,5,8).
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST_F(CdcText, TextIsDrawnWithoutAntialiasingInTheTextColour) {
    QImage image = WhiteImage(80, 30);
    CDC dc(&image);
    dc.SelectObject(&m_font);
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkColor(RGB(0, 0, 200));
    dc.TextOut(5, 5, CString("Wxg"));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            // Antialiasing would leave blended shades, so every pixel must be exactly white, the
            // text colour or the background colour.
            ASSERT_TRUE(p == 0xFFFFFF || p == 0xC80000 || p == 0x0000C8) << x << "," << y;
        }
    const CSize extent = dc.GetTextExtent(CString("Wxg"));
    // Opaque mode fills the text cell in the background colour, top-left at (5, 5).
    EXPECT_EQ(InkBox(image, RGB(0, 0, 200)).TopLeft(), CPoint(5, 5));
    const CRect ink = InkBox(image, RGB(200, 0, 0));
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + extent.cx + 1);
    EXPECT_LE(ink.bottom, 5 + extent.cy);
}

TEST_F(CdcText, HeightsFollowTheLogFontRules) {
    QImage image = WhiteImage(4, 4);
    CDC dc(&image);
    for (const int cell : {12, 16, 24, 40}) {
        LOGFONT lf;
        lf.lfHeight = cell;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        CFont font;
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        // A positive lfHeight asks for the height of the whole cell, internal leading included;
        // one pixel of rounding is accepted.
        EXPECT_NEAR(tm.tmHeight, cell, 1) << cell;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // The font is local to this pass of the loop, so it is deselected before it is destroyed.
        dc.SelectStockObject(SYSTEM_FONT);
    }
    LOGFONT lf;
    // A negative height asks for the character height without internal leading, so the cell may be
    // taller than 20, but the difference must be 20 exactly.
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST_F(CdcText, CalcRectMeasuresSingleAndWrappedText) {
    QImage image = WhiteImage(4, 4);
    CDC dc(&image);
    dc.SelectObject(&m_font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const CString one("Alarm text");
    CRect r(10, 20, 10, 20);
    EXPECT_EQ(dc.DrawText(one, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), tm.tmHeight);
    // Measuring keeps the top-left corner and moves only the right and bottom edges to fit the
    // text.
    EXPECT_EQ(r, CRect(10, 20, 10 + dc.GetTextExtent(one).cx, 20 + tm.tmHeight));
    EXPECT_EQ(image, WhiteImage(4, 4));

    // The prefix character is not measured; "&&" stands for one ampersand.
    CRect p(0, 0, 0, 0);
    dc.DrawText(CString("&File"), &p, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(p.Width(), dc.GetTextExtent(CString("File")).cx);
    dc.DrawText(CString("a&&b"), &p, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(p.Width(), dc.GetTextExtent(CString("a&b")).cx);

    const CString words("one two three four five six");
    // Just wide enough for "three four", so the words should break as "one two", "three four",
    // "five six": three lines.
    const int narrow = dc.GetTextExtent(CString("three four")).cx;
    CRect w(0, 0, narrow, 0);
    const int height = dc.DrawText(words, &w, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 3 * tm.tmHeight);
    EXPECT_EQ(w.bottom, 3 * tm.tmHeight);
    EXPECT_LE(w.Width(), narrow);
    CRect lines(0, 0, 200, 0);
    // CR LF counts as one line break and a lone LF as another, so this text has three lines.
    EXPECT_EQ(dc.DrawText(CString("a\r\nb\nc"), &lines, DT_CALCRECT), 3 * tm.tmHeight);
}

TEST_F(CdcText, CentredSingleLineSitsInTheMiddleAndIsClipped) {
    QImage image = WhiteImage(100, 40);
    CDC dc(&image);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    const CString text("OK");
    const CSize extent = dc.GetTextExtent(text);
    CRect r(10, 5, 90, 35);
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect ink = InkBox(image, RGB(0, 0, 0));
    // The rectangle is 80 by 30. For an extent of 20 by 15 the cell would start at 10 + 30 = 40
    // and 5 + 7 = 12.
    const int cellLeft = 10 + (80 - extent.cx) / 2, cellTop = 5 + (30 - extent.cy) / 2;
    EXPECT_GE(ink.left, cellLeft);
    EXPECT_LE(ink.right, cellLeft + extent.cx);
    EXPECT_GE(ink.top, cellTop);
    EXPECT_LE(ink.bottom, cellTop + extent.cy);

    image.fill(0xFFFFFFFF);
    CRect tiny(0, 0, 6, 6);
    // Without DT_NOCLIP the output is cut at the rectangle, even though the text is larger than 6
    // by 6.
    dc.DrawText(CString("WWWW"), &tiny, DT_LEFT | DT_TOP | DT_SINGLELINE);
    const CRect clipped = InkBox(image, RGB(0, 0, 0));
    EXPECT_LE(clipped.right, 6);
    EXPECT_LE(clipped.bottom, 6);
}

TEST_F(CdcText, TextAlignmentMovesTheReferencePoint) {
    QImage image = WhiteImage(120, 40);
    CDC dc(&image);
    dc.SelectObject(&m_font);
    dc.SetBkColor(RGB(0, 0, 200));
    const CString text("Pump");
    const CSize extent = dc.GetTextExtent(text);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(100, 30, text);
    // The reference point is now the cell's bottom-right corner. As InkBox edges are exclusive,
    // the last filled pixel is (99,29).
    EXPECT_EQ(InkBox(image, RGB(0, 0, 200)).BottomRight(), CPoint(100, 30));
    image.fill(0xFFFFFFFF);
    dc.SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
    dc.MoveTo(3, 4);
    // With TA_UPDATECP the coordinates given here are ignored: the text starts at the current
    // position (3,4), which then moves right by the text width.
    dc.TextOut(0, 0, text);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(3 + extent.cx, 4));
    EXPECT_EQ(InkBox(image, RGB(0, 0, 200)).TopLeft(), CPoint(3, 4));
}

TEST_F(CdcText, WindowsFacesMapOntoInstalledFamilies) {
    for (const char* face : {"Times New Roman", "Arial", "Courier New", "SimSun"}) {
        const QString family = hmi::gdi::SubstituteFace(face, 0);
        EXPECT_NE(family, QString::fromLatin1(face));
        // QFontInfo tells which family Qt really resolved, so equality shows that the substitute
        // is installed and not itself replaced by a fallback.
        EXPECT_EQ(QFontInfo(QFont(family)).family(), family) << face;
    }
    EXPECT_EQ(hmi::gdi::SubstituteFace("times new roman", 0), hmi::gdi::SubstituteFace("Times New Roman", 0));
    EXPECT_EQ(hmi::gdi::SubstituteFace("", FF_MODERN), hmi::gdi::SubstituteFace("Courier New", 0));
    // A face with no substitute comes back unchanged.
    EXPECT_EQ(hmi::gdi::SubstituteFace("Some Other Face", 0), QString("Some Other Face"));
    const std::vector<std::string> families = hmi::gdi::InstalledFontFamilies();
    for (const char* installed : {"Liberation Serif", "DejaVu Sans"})
        EXPECT_NE(std::find(families.begin(), families.end(), installed), families.end()) << installed;
}

}  // namespace
