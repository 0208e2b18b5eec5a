// Painting parts of an open project: library pictures chosen by state, the
// grey models, label texts, and a whole window of mixed objects at zoom 1
// and 2 whose pixels stay inside the objects.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "editor/model/dib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/objectservices.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "platform/base/cmemfile.h"
#include "platform/gdi/cdc.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "tests/editor/document/operationstestsupport.h"
#include "tests/support/bmpbuilder.h"

namespace doctest {
namespace {

using namespace hmi;

// Marks a pixel as unpainted. An object that painted this exact colour would look like bare canvas
// to StrayPixels, so the value must differ from the colours the tests draw with.
constexpr COLORREF kBackground = RGB(1, 2, 3);
const RECT kNone{0, 0, 0, 0};

class PaintingTest : public OperationsTest {
protected:
    // The base SetUp runs first because m_doc is used below. Drawing reads its settings from the
    // global g_context, so the fields set here keep a test from depending on what an earlier one
    // left there.
    void SetUp() override {
        OperationsTest::SetUp();
        g_context.BuildPalette(0);
        g_context.m_windowBackColor = 128;
        g_context.m_showObjectIds = 0;
        g_context.m_characterMode = 1;
        g_context.m_highlightedGroup = -1;
        g_context.OpenAsciiFonts(CString((hmi::test::SourceDir() + "/data").c_str()));
        // Both this call and SetActiveDoc get a raw pointer while m_doc keeps ownership, so
        // TearDown has to clear both.
        hmi::SetObjectProject(m_doc.get());
        g_context.SetActiveDoc(m_doc.get(), 10, 0, 0);
    }
    // The global pointers to the document are cleared before the base class tears down. The
    // palette and the current state go back to 0 because single tests change them; m_zoom is not
    // reset here, so a test that changes it must restore it.
    void TearDown() override {
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        hmi::SetObjectProject(nullptr);
        g_context.BuildPalette(0);
        g_context.m_currentState = 0;
        OperationsTest::TearDown();
    }

    // A solid 4 x 4 bitmap appended to group g of bitmap library slot l.
    void AddBitmap(BYTE l, BYTE g, std::array<uint8_t, 3> rgb) {
        hmi::test::BmpImage img;
        img.width = img.height = 4;
        img.bits = 8;
        // One table entry is enough for a solid picture, since its pixels are colour index 0.
        img.colors = {rgb};
        img.clrUsed = 1;
        const std::string bytes = hmi::test::BuildBmp(img);
        std::vector<BYTE> buffer(bytes.begin(), bytes.end());
        // The file reads straight from the vector's memory, so buffer has to live until ReadBMP is
        // done.
        CMemFile file(buffer.data(), UINT(buffer.size()));
        auto* dib = new CDIB;
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on with one
        // bitmap fewer in the group.
        ASSERT_TRUE(dib->ReadBMP(&file));
        // Adding at the tail makes the order of calls the bitmap number: the first call for a
        // group gives bitmap 0, the next bitmap 1.
        m_doc->m_bitmapLib.m_groupBitmaps[l][g].AddTail(dib);
    }

    // RGB32 keeps the colour in the low 24 bits of a pixel, which is the part StrayPixels
    // compares.
    static QImage Canvas(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground)));
        return image;
    }
};

TEST_F(PaintingTest, LibraryBitmapFollowsTheShownState) {
    // Red, green and blue become bitmaps 0, 1 and 2 of group 2, so the colour of one pixel tells
    // which number was picked.
    AddBitmap(0, 2, {255, 0, 0});
    AddBitmap(0, 2, {0, 255, 0});
    AddBitmap(0, 2, {0, 0, 255});

    // A bitmap part whose state number is past its group's count shows
    // bitmap 0 and keeps 0.
    auto* bitmap = static_cast<CPartObject*>(Put(10, kBitmap, CRect(10, 10, 19, 19)));
    bitmap->m_bitmapLib = 0;
    bitmap->m_bitmapNo = 2;
    // The group holds numbers 0 to 2, so 4 has no bitmap. Draw falls back to 0 and writes that
    // into the part, which the check on m_paramA below relies on.
    bitmap->m_paramA = 4;
    // A word lamp of 3 states asked for state 5 shows state 2.
    auto* lamp = static_cast<CPartObject*>(Put(10, kWordLamp, CRect(30, 10, 39, 19)));
    lamp->m_bitmapLib = 0;
    lamp->m_bitmapNo = 2;
    lamp->m_stateCount = 3;
    // The lamp follows this global state, while the bitmap part follows its own m_paramA. With 3
    // states the 5 is cut to 3 - 1 = 2, the blue bitmap.
    g_context.m_currentState = 5;

    QImage image = Canvas(64, 32);
    CDC dc(&image);
    bitmap->Draw(&dc, kNone, kNone, kNone, FALSE);
    lamp->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(bitmap->m_paramA, 0);
    // Stretched to the rectangle with its last column and row.
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
    // The rectangle 10 to 19 covers ten columns and rows, both ends included, so 19,19 is still
    // painted and 20,20 is not.
    EXPECT_EQ(dc.GetPixel(19, 19), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 20), kBackground);
    EXPECT_EQ(dc.GetPixel(35, 15), RGB(0, 0, 255));

    // No bitmap in the group (or library 100): only the outline.
    lamp->m_bitmapNo = 3;
    // Assigning a new picture keeps the QImage object that dc points to, so the same dc now draws
    // on the fresh canvas.
    image = Canvas(64, 32);
    lamp->Draw(&dc, kNone, kNone, kNone, FALSE);
    // The left edge carries the white outline, while a point in the middle keeps the background,
    // which shows that no bitmap or fill was drawn.
    EXPECT_EQ(dc.GetPixel(30, 15), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(35, 15), kBackground);
}

TEST_F(PaintingTest, GreyModelsShowBitmapsInTheirPalette) {
    // An 8-bit bitmap whose pixels are colour index 0 of its table.
    AddBitmap(1, 0, {0, 0, 255});
    // Borrowed from the group's list so that its colour table can be looked at after drawing.
    auto* dib = static_cast<CDIB*>(m_doc->m_bitmapLib.m_groupBitmaps[1][0].GetHead());
    // The palette and the active document are both switched to 2 here; SetUp had left them at 0.
    g_context.BuildPalette(2);
    g_context.SetActiveDoc(m_doc.get(), 10, 2, 0);
    QImage image = Canvas(16, 16);
    CDC dc(&image);
    g_context.DrawLibraryBitmap(&dc, RECT{0, 0, 3, 3}, 1, 0, 0, 0);
    // The bitmap's own table says blue for index 0. The expected colour is entry 0 of the editor's
    // palette instead, so the index is looked up there and not in the file's table.
    EXPECT_EQ(dc.GetPixel(1, 1), g_context.PaletteColor(0));
    // The bitmap keeps its own colours afterwards.
    EXPECT_EQ(dib->m_colorTable[0].rgbBlue, 255);
    EXPECT_EQ(dib->m_colorTable[0].rgbRed, 0);
}

TEST_F(PaintingTest, ShapesComeFromTheProjectAndTheBuiltinLibraries) {
    // A filled rectangle in state 0 of shape 1 of slot 0.
    CDrawObject square;
    square.m_type = kRectangle;
    square.m_rect = CRect(0, 0, 10, 10);
    square.m_filled = 1;
    square.m_fillColor = 133;
    square.m_penColor = 133;
    // The state's 10 x 10 rectangle is stretched over the part's 20 x 20 one, so its centre 5,5
    // lands on 20,20, the pixel checked below.
    m_doc->m_shapeLib.SetStateRect(RECT{0, 0, 10, 10}, 0, 1, 0);
    ASSERT_TRUE(m_doc->m_shapeLib.AddObjectToState(&square, 0, 1, 0));
    auto* shape = static_cast<CPartObject*>(Put(10, kShape, CRect(10, 10, 30, 30)));
    shape->m_shapeLib = 0;
    shape->m_shapeNo = 1;
    // Shape 1 was given a state 0 only, so 7 has nothing to show. As with the bitmap part, Draw
    // falls back to 0 and stores it.
    shape->m_paramA = 7;
    QImage image = Canvas(64, 64);
    CDC dc(&image);
    shape->Draw(&dc, kNone, kNone, kNone, FALSE);
    EXPECT_EQ(shape->m_paramA, 0);
    EXPECT_EQ(dc.GetPixel(20, 20), g_context.PaletteColor(133));

    // A switch on the built-in frames in state 1: sunken, in the low byte of
    // the pen colour.
    auto* key = static_cast<CPartObject*>(Put(10, kToggleSwitch, CRect(40, 10, 60, 30)));
    // Number 80 picks a built-in library, so nothing has to be added to m_doc->m_shapeLib for this
    // part.
    key->m_shapeLib = 80;
    key->m_shapeNo = 0;
    key->m_stateCount = 2;
    // 0x100 | 135 is 0x187, whose low byte 0x87 is 135 again. Using the whole word as a palette
    // index would miss the colour expected at the right edge.
    key->m_penColor = 0x100 | 135;
    g_context.m_currentState = 1;
    key->Draw(&dc, kNone, kNone, kNone, FALSE);
    // The left edge, the right edge and the face each have their own colour here: 128, the pen's
    // 135, and 132. Checking both edges tells state 1 from a frame with the two swapped.
    EXPECT_EQ(dc.GetPixel(40, 20), g_context.PaletteColor(128));
    EXPECT_EQ(dc.GetPixel(60, 20), g_context.PaletteColor(135));
    EXPECT_EQ(dc.GetPixel(50, 20), g_context.PaletteColor(132));
}

// Where an object may paint: its screen rectangle with the right column and
// bottom row, and the text rectangle of its label.
CRect AllowedArea(CBaseObject* object) {
    const CRect r = object->GetZoomedRect();
    // PtInRect leaves out the right column and bottom row, but objects paint them, hence the + 1.
    // A rectangle from 10 to 19 becomes 10 to 20, which lets in x = 19 and keeps out x = 20.
    CRect area(r.left, r.top, r.right + 1, r.bottom + 1);
    // The result depends on the current zoom, state and language, so the area must be taken under
    // the same settings as the Draw it is checked against.
    const CRect label = object->GetLabelTextRect(g_context.m_currentState, g_context.m_currentLanguage);
    if (!label.IsRectEmpty()) area.UnionRect(&area, &label);
    // A meter's needle runs to the edge with a pen two pixels wide, whose end
    // reaches one pixel further.
    if (object->m_type == kMeterDisplay) area.InflateRect(1, 1);
    return area;
}

// Lists painted pixels that lie in none of the areas. An empty result means nothing strayed, and
// what goes in front of each position to name the culprit in a failure message.
std::vector<std::string> StrayPixels(const QImage& image, const std::vector<CRect>& areas, const char* what) {
    std::vector<std::string> stray;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // QImage::pixel returns an alpha byte above the colour, so it is masked off before the
            // comparison with the background, 0x010203.
            if ((image.pixel(x, y) & 0xFFFFFF) == ((GetRValue(kBackground) << 16) | (GetGValue(kBackground) << 8) |
                                                    GetBValue(kBackground)))
                continue;
            bool inside = false;
            for (const CRect& a : areas) inside = inside || a.PtInRect(CPoint(x, y));
            // Five positions are enough to find a fault; the cap keeps a badly wrong picture from
            // filling the log.
            if (!inside && stray.size() < 5) stray.push_back(std::string(what) + " at " + std::to_string(x) + "," +
                                                             std::to_string(y));
        }
    return stray;
}

TEST_F(PaintingTest, MixedWindowStaysInsideItsObjects) {
    // With the ids shown, the id text also has to stay within each object's area.
    g_context.m_showObjectIds = 1;
    // The label has 2 states. Text takes the language first and the state second, so the two lines
    // below set both states of language 0.
    auto* label = new CLabelObject("Motor", 2);
    label->Text(0, 0) = "Motor stopped";
    label->Text(0, 1) = "Motor running";
    m_doc->m_labelList.AddTail(label);
    AddBitmap(0, 0, {200, 0, 0});

    auto drawing = [&](BYTE type, CRect r) { return Put(11, type, r); };
    auto part = [&](BYTE type, CRect r, DWORD id) { return static_cast<CPartObject*>(Put(11, type, r, id)); };
    drawing(kLine, CRect(10, 10, 90, 60));
    // A level line has a rectangle of no height. AllowedArea still gives it one row, 70 to 71,
    // because of the added bottom row.
    drawing(kLine, CRect(10, 70, 90, 70));
    CBaseObject* box = drawing(kRectangle, CRect(100, 10, 180, 60));
    box->m_filled = 1;
    box->m_fillPattern = 7;
    // A wide pen checks that the border grows inwards, or at least never leaves the rectangle.
    box->m_penWidth = 3;
    CBaseObject* ellipse = drawing(kEllipse, CRect(190, 10, 270, 60));
    ellipse->m_filled = 1;
    ellipse->m_penWidth = 2;
    CBaseObject* arc = drawing(kArc, CRect(280, 10, 360, 60));
    arc->m_drawStyle = 2;
    CBaseObject* polygon = drawing(kPolygon, CRect(370, 10, 450, 60));
    // The points are in window coordinates, not relative to the rectangle, and touch its left,
    // top, right and bottom edges, so a slip of one pixel outwards shows.
    for (POINT p : {POINT{370, 60}, POINT{410, 10}, POINT{450, 60}})
        polygon->m_points.AddTail(new CPointObject(p.x, p.y));
    polygon->m_filled = 1;
    polygon->m_fillPattern = 3;
    for (BYTE style = 0; style <= 5; ++style) {
        // Each scale is 60 wide and starts 70 further right, so style 5 spans 360 to 420. Style 0
        // gets a flat 30 rows and the others 60.
        CBaseObject* scale = drawing(kScale, CRect(10 + 70 * style, 90, 70 + 70 * style, style == 0 ? 120 : 150));
        scale->m_scaleStyle = style;
    }

    CPartObject* text = part(kText, CRect(10, 170, 90, 186), 1);
    text->m_stateText[0] = "Text";
    text->m_fontSize[0] = 1;
    text->m_textPos[0] = POINT{10, 170};
    CPartObject* lamp = part(kBitLamp, CRect(100, 170, 140, 200), 2);
    lamp->m_usesLabel = 1;
    // The lamp finds its text through this name in m_labelList, so it must match the label added
    // above; the part has no state text of its own.
    lamp->m_labelName = "Motor";
    lamp->m_stateCount = 2;
    lamp->m_textPos[0] = POINT{104, 180};
    CPartObject* picture = part(kBitmap, CRect(200, 170, 260, 210), 3);
    picture->m_bitmapLib = 0;
    picture->m_bitmapNo = 0;
    CPartObject* input = part(kNumericInput, CRect(280, 170, 340, 200), 4);
    input->m_stateText[0] = "####";
    input->m_textPos[0] = POINT{284, 180};
    CPartObject* bar = part(kBarGraph, CRect(360, 170, 400, 240), 5);
    bar->m_format = 2;
    CPartObject* meter = part(kMeterDisplay, CRect(420, 170, 500, 250), 6);
    meter->m_formatB = 1;
    CPartObject* meter2 = part(kMeterDisplay, CRect(520, 170, 600, 250), 7);
    meter2->m_formatB = 5;
    part(kTrendDisplay, CRect(10, 260, 150, 340), 8);
    CPartObject* button = part(kSetBit, CRect(170, 260, 230, 300), 9);
    button->m_shapeLib = 80;
    button->m_shapeNo = 2;
    button->m_penColor = 135;
    button->m_hasText = 1;
    button->m_stateText[0] = "SET";
    button->m_textPos[0] = POINT{180, 270};
    CPartObject* gradient = part(kShape, CRect(250, 260, 330, 330), 10);
    gradient->m_shapeLib = 81;
    gradient->m_shapeNo = 16;
    gradient->m_penColor = 135;
    CPartObject* animation = part(kAnimation, CRect(350, 260, 470, 340), 11);
    animation->m_bitmapLib = 0;
    animation->m_frameWidth = 40;
    animation->m_frameHeight = 30;
    for (POINT p : {POINT{360, 300}, POINT{420, 320}, POINT{460, 280}})
        animation->m_points.AddTail(new CPointObject(p.x, p.y));

    // The second round repeats all checks with doubled canvases, which catches positions or pen
    // widths that are scaled twice or not at all.
    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        std::vector<CRect> areas;
        for (CBaseObject* object : Objects(11)) {
            // A fresh canvas for each object ties a stray pixel to one object and lets the last
            // check of the loop notice an object that drew nothing.
            QImage alone = Canvas(640 * zoom, 480 * zoom);
            CDC dc(&alone);
            object->Draw(&dc, kNone, kNone, kNone, FALSE);
            // The areas collected here are at this zoom and serve the whole-window check below, so
            // the vector is rebuilt in each round.
            areas.push_back(AllowedArea(object));
            const std::string what = "type " + std::to_string(object->m_type) + " zoom " + std::to_string(zoom);
            EXPECT_EQ(StrayPixels(alone, {areas.back()}, what.c_str()), std::vector<std::string>());
            EXPECT_NE(alone, Canvas(640 * zoom, 480 * zoom)) << what << " painted nothing";
        }
        QImage window = Canvas(640 * zoom, 480 * zoom);
        CDC dc(&window);
        // Here the first rectangle is the whole window instead of an empty one, and the objects
        // share one dc, so a pen or brush left behind by one object could affect the next.
        for (CBaseObject* object : Objects(11)) object->Draw(&dc, RECT{0, 0, 640 * zoom, 480 * zoom}, kNone, kNone, FALSE);
        // A pixel passes if it lies in any object's area. Painting over a neighbour therefore gets
        // by here and is caught only by the single-object check above.
        EXPECT_EQ(StrayPixels(window, areas, "window"), std::vector<std::string>());
        hmi::test::SaveArtifact(window, "painted_window_zoom" + std::to_string(zoom));
    }
    // The label text reaches past the lamp, inside its label rectangle.
    g_context.m_zoom = 1;
    EXPECT_GT(lamp->GetLabelTextRect(0, 0).right, lamp->m_rect.right);
}

}  // namespace
}  // namespace doctest
