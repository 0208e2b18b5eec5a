// New parts: the template's per-type defaults, the libraries preset from the
// last confirmed sheet, and the outline size before placing.
#include <gtest/gtest.h>

#include "editor/model/dib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/newpart.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/sheets/sheetfixture.h"
#include "tests/support/bmpbuilder.h"

using hmi::test::UiScript;

namespace {

// One template serves a whole test and is reset for one part type after another, as when the user
// picks the next tool. Values that a reset does not touch therefore carry over, and the libraries
// come from the global LastLibraries, which must be filled before the reset that is to use them.
class NewPartTest : public ::testing::Test, public sheettest::ProjectFixture {
protected:
    // LastLibraries outlives the test, so it is emptied here to keep one test's libraries out of
    // the next one's defaults.
    void TearDown() override { hmi::LastLibraries() = {}; }

    // Builds an 8-bit bitmap of one colour in memory and adds it to group g of library l. CMemFile
    // reads straight from the attached buffer, so the buffer has to stay alive until ReadBMP has
    // finished.
    void AddBitmap(BYTE l, BYTE g, int width, int height) {
        hmi::test::BmpImage img;
        img.width = width;
        img.height = height;
        img.bits = 8;
        img.colors = {{255, 0, 0}};
        img.clrUsed = 1;
        const std::string bytes = hmi::test::BuildBmp(img);
        std::vector<BYTE> buffer(bytes.begin(), bytes.end());
        CMemFile file(buffer.data(), UINT(buffer.size()));
        auto* dib = new CDIB;
        ASSERT_TRUE(dib->ReadBMP(&file));
        doc->m_bitmapLib.m_groupBitmaps[l][g].AddTail(dib);
    }

    // The reference returned is to m_template itself, so lamp, numeric and the others in a test
    // are the same object. Check a part before the next Reset overwrites it.
    CPartObject& Reset(BYTE tool) {
        hmi::ResetNewPartTemplate(m_template, tool, 1, 0, Extent());
        return m_template;
    }
    // Right and bottom are the last pixels inside, so this stands for 640 x 480.
    RECT Extent() const { return RECT{0, 0, 639, 479}; }

    CPartObject m_template;
};

TEST_F(NewPartTest, DefaultsByType) {
    // Leftovers from an earlier part are planted first, so the checks below show that the reset
    // clears them.
    m_template.m_description = "old";
    m_template.m_usesLabel = 1;
    m_template.m_style = 9;
    CPartObject& lamp = Reset(hmi::kBitLamp);
    EXPECT_EQ(lamp.m_type, hmi::kBitLamp);
    EXPECT_EQ(lamp.m_description, "");
    EXPECT_EQ(lamp.m_stateCount, 2);
    EXPECT_EQ(lamp.m_style, 0);
    EXPECT_EQ(lamp.m_fillColor, 127);
    EXPECT_EQ(lamp.m_penColor, 127);
    EXPECT_EQ(lamp.m_usesLabel, 0u);
    EXPECT_EQ(lamp.m_hasText, 0);
    EXPECT_EQ(lamp.GetTextColor(1), 211);

    CPartObject& numeric = Reset(hmi::kNumericInput);
    // The limits fit the default of 4 digits: 9999 is the largest such number, and the text has
    // one "#" for each digit.
    EXPECT_EQ(numeric.m_limitHigh, 9999u);
    EXPECT_EQ(numeric.m_scaleHigh, 9999u);
    EXPECT_EQ(numeric.m_digits, 4);
    EXPECT_EQ(numeric.m_bitmapLib, 100);
    EXPECT_EQ(numeric.m_stateText[0], "####");

    CPartObject& moving = Reset(hmi::kMovingShape);
    EXPECT_EQ(moving.m_addrWords[0], 2);
    EXPECT_EQ(moving.m_addrWords[1], 2);
    // Shape and meter keep the word counts of the previous new part.
    CPartObject& shape = Reset(hmi::kShape);
    // This 2 was set by the moving shape just before, so the order of the two resets matters.
    EXPECT_EQ(shape.m_addrWords[0], 2);

    CPartObject& plot = Reset(hmi::kXYPlot);
    EXPECT_EQ(plot.m_addrWords[0], 2);
    EXPECT_EQ(plot.m_addrWords[1], 1);
    EXPECT_EQ(plot.m_paramB, 10);
    EXPECT_EQ(plot.m_option, 1);

    CPartObject& meter = Reset(hmi::kMeterDisplay);
    EXPECT_EQ(meter.GetTextColor(0), 151);
    EXPECT_EQ(meter.GetTextColor(1), 229);
    CPartObject& bar = Reset(hmi::kBarGraph);
    EXPECT_EQ(bar.GetTextColor(1), 134);
    EXPECT_EQ(bar.m_limitHigh, 1u);

    CPartObject& text = Reset(hmi::kText);
    EXPECT_EQ(text.m_stateText[0], "Text");
}

TEST_F(NewPartTest, OutlineSizes) {
    const RECT full = Extent();
    EXPECT_EQ(hmi::NewPartOutlineSize(Reset(hmi::kBitLamp), *doc, 1, full), CSize(56, 56));
    EXPECT_EQ(hmi::NewPartOutlineSize(Reset(hmi::kDirectWindow), *doc, 2, full), CSize(112, 112));
    EXPECT_EQ(hmi::NewPartOutlineSize(Reset(hmi::kAlarmDisplay), *doc, 1, full), CSize(40, 80));
    CPartObject& text = Reset(hmi::kText);
    const CRect hit = text.GetHitRect();
    // The hit rectangle holds its last pixel, so one is added to each difference to get the size.
    EXPECT_EQ(hmi::NewPartOutlineSize(text, *doc, 1, full), CSize(hit.Width() + 1, hit.Height() + 1));

    AddBitmap(3, 0, 400, 100);
    // The library must be set before Reset, which copies it into the template. The outline then
    // takes the bitmap's 400 x 100 in place of the 56 x 56 used without one.
    hmi::LastLibraries().bitmapLib = 3;
    CPartObject& lamp = Reset(hmi::kBitLamp);
    EXPECT_EQ(lamp.m_bitmapLib, 3);
    EXPECT_EQ(hmi::NewPartOutlineSize(lamp, *doc, 1, full), CSize(400, 100));
    // In the smaller extent the width of 400 is cut to 309, which is 319 less 10, while the height
    // of 100 fits and stays.
    EXPECT_EQ(hmi::NewPartOutlineSize(lamp, *doc, 1, RECT{0, 0, 319, 239}), CSize(309, 100));
    lamp.m_bitmapNo = 5;  // a group the library does not hold
    EXPECT_EQ(hmi::NewPartOutlineSize(lamp, *doc, 1, full), CSize(56, 56));
}

TEST_F(NewPartTest, ConfirmedShapePagePresetsTheNextPart) {
    CPartObject& numeric = Reset(hmi::kNumericInput);
    numeric.m_bitmapLib = 3;
    numeric.m_shapeLib = 80;
    {
        // Confirming the sheet and storing it are separate steps: Store is called after DoModal
        // has returned IDOK, and the libraries are checked after that.
        hmi::CPartSheetOpener opener(*doc, 10, numeric, hmi::PartSheetUse::kCreate);
        UiScript ui;
        ui.Dialog("Create Numeric Input Extend Object").Ok();
        ASSERT_EQ(opener.DoModal(), IDOK);
        ui.Verify();
        opener.Store();
    }
    EXPECT_EQ(hmi::LastLibraries().bitmapLib, 3);
    // The next part is of another type and still gets both libraries, so the preset does not
    // belong to one part type.
    CPartObject& lamp = Reset(hmi::kBitLamp);
    EXPECT_EQ(lamp.m_bitmapLib, 3);
    EXPECT_EQ(lamp.m_shapeLib, 80);
}

}  // namespace
