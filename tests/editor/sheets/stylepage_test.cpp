// The style page on the drawing sheet: which look controls each drawing
// type shows, the line cells, the scale group and its validation, and what
// goes back into the drawing.
#include <gtest/gtest.h>

#include <functional>

#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/properties/colorpickers.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "editor/sheets/stylepage.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

class StylePageTest : public ::testing::Test, public ProjectFixture {
protected:
    // The colour controls and pickers work on the palette in g_context, so it is built before a
    // sheet opens.
    void SetUp() override { g_context.BuildPalette(0); }
    CBaseObject& AddDrawing(BYTE type) {
        auto* drawing = new CBaseObject;
        drawing->m_type = type;
        drawing->m_rect = CRect(10, 10, 200, 100);
        doc->m_windowObjects[10].AddTail(drawing);
        return *drawing;
    }
    // Counterpart of EditOnPage for drawings that can also end in Cancel. Tests that just look at
    // the layout pass false for `ok`. The steps run inside EditDrawingProperties, so a script may
    // capture the caller's locals by reference.
    INT_PTR Edit(CBaseObject& drawing, const std::function<void(DialogScript&)>& script, bool ok = true) {
        UiScript ui;
        DialogScript& sheet = ui.Dialog((hmi::DrawingKindName(drawing.m_type) + " Object's Attributes").GetString());
        script(sheet);
        if (ok) sheet.Ok();
        else sheet.Cancel();
        const INT_PTR result = hmi::EditDrawingProperties(*doc, 10, drawing);
        ui.Verify();
        return result;
    }
    // A script step receives the sheet, not the active page, so the style page is taken from the
    // sheet's member. The casts are unchecked: `sheet` has to be the drawing sheet.
    static CSetObjectStyle& Page(CDialog& sheet) {
        return static_cast<CObjDrawsPrty&>(static_cast<CPropertySheet&>(sheet)).m_stylePage;
    }
};

// Tab 1 is the profile page; the style page is tab 0, which is why the other tests here select no
// tab. The rectangle starts at (10, 10), and typing 20 and 30 has to move its top left corner to
// (20, 30).
TEST_F(StylePageTest, TheProfilePageMovesADrawing) {
    for (BYTE type : {hmi::kLine, hmi::kRectangle, hmi::kEllipse, hmi::kArc}) {
        SCOPED_TRACE(int(type));
        CBaseObject& drawing = AddDrawing(type);
        ASSERT_EQ(Edit(drawing, [](DialogScript& s) { s.Page(1).Type(IDC_PROFILE_X, "20").Type(IDC_PROFILE_Y, "30"); }),
                  IDOK);
        EXPECT_EQ(drawing.m_rect.TopLeft(), CPoint(20, 30));
    }
}

TEST_F(StylePageTest, InteriorShowsOnlyForFillableDrawings) {
    struct Case {
        BYTE type;
        BYTE filled;
        bool filledBox, interior;
    };
    // Lines and arcs carry the filled flag here and still show neither the check box nor the
    // interior controls, so the type decides first. For the closed shapes the check box is there
    // in both states, and the flag decides whether the swatch and the pattern follow.
    const Case cases[] = {
        {hmi::kLine, 1, false, false},      {hmi::kArc, 1, false, false},     {hmi::kRectangle, 0, true, false},
        {hmi::kRectangle, 1, true, true},  {hmi::kPolygon, 1, true, true},   {hmi::kEllipse, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        CBaseObject& drawing = AddDrawing(c.type);
        drawing.m_filled = c.filled;
        Edit(drawing, [&](DialogScript& s) {
            s.Then([&](CDialog& d) {
                EXPECT_EQ(Visible(d, IDC_LOOK_FILLED), c.filledBox);
                EXPECT_EQ(Visible(d, IDC_LOOK_INTERIOR_HEADER), c.filledBox);
                EXPECT_EQ(Visible(d, IDC_LOOK_FILL_SWATCH), c.interior);
                EXPECT_EQ(Visible(d, IDC_LOOK_PATTERN_STYLE), c.interior);
                EXPECT_FALSE(Visible(d, IDC_STYLE_DIVISION));
            });
        }, false);
    }
    // Ticking the box has to bring up the interior controls at once, without reopening the sheet,
    // and OK then stores the flag as 1.
    CBaseObject& rect = AddDrawing(hmi::kRectangle);
    Edit(rect, [](DialogScript& s) {
        s.Check(IDC_LOOK_FILLED).Then([](CDialog& d) {
            EXPECT_TRUE(Visible(d, IDC_LOOK_FILL_SWATCH));
            EXPECT_TRUE(Visible(d, IDC_LOOK_PATTERN_ARROW));
        });
    });
    EXPECT_EQ(rect.m_filled, 1);
}

// Cell 0 is the dotted line, and the solid cells are numbered by width: width 3 selects cell 3,
// and cell 6 stores width 6.
TEST_F(StylePageTest, DottedCellIsRefusedForEllipsesOnly) {
    CBaseObject& ellipse = AddDrawing(hmi::kEllipse);
    ellipse.m_penWidth = 3;
    Edit(ellipse, [](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_FALSE(Enabled(d, IDC_LINE_CELL_FIRST));
            // Calling the handler directly gets past the disabled control, so this checks that the
            // handler refuses the cell too. The selection stays at 3, and OK writes back the solid
            // style with width 3.
            Page(d).OnLineCell(0);
            EXPECT_EQ(Page(d).SelectedCell(), 3);
        });
    });
    EXPECT_EQ(ellipse.m_penStyle, 0);
    EXPECT_EQ(ellipse.m_penWidth, 3);

    CBaseObject& rect = AddDrawing(hmi::kRectangle);
    rect.m_penWidth = 5;
    // A dotted line is stored with width 1, so the former width 5 is dropped.
    Edit(rect, [](DialogScript& s) { s.Then([](CDialog& d) { Page(d).OnLineCell(0); }); });
    EXPECT_EQ(rect.m_penStyle, CDrawingLook::kDotted);
    EXPECT_EQ(rect.m_penWidth, 1);
    // The second edit starts from the dotted line of width 1 and has to replace both the style and
    // the width.
    Edit(rect, [](DialogScript& s) { s.Then([](CDialog& d) { Page(d).OnLineCell(6); }); });
    EXPECT_EQ(rect.m_penStyle, CDrawingLook::kSolid);
    EXPECT_EQ(rect.m_penWidth, 6);
}

// Uses UiScript directly, since the two clicks open further dialogs on top of the sheet and Edit
// scripts the sheet alone. The pickers are queued in the order of the clicks: colour first, then
// pattern.
TEST_F(StylePageTest, FrameColourAndPatternComeBackFromTheirPickers) {
    CBaseObject& rect = AddDrawing(hmi::kRectangle);
    rect.m_filled = 1;
    UiScript ui;
    ui.Dialog("Rectangle Object's Attributes")
        .Click(IDC_LOOK_PEN_ARROW)
        .Click(IDC_LOOK_PATTERN_STYLE)
        .Ok();
    ui.Dialog("IDD_COLOR_PICKER").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(3); }).Ok();
    ui.Dialog("IDD_PATTERN_STYLE").Then([](CDialog& d) { static_cast<CPatternStyleDialog&>(d).OnCellClicked(4); }).Ok();
    EXPECT_EQ(hmi::EditDrawingProperties(*doc, 10, rect), IDOK);
    ui.Verify();
    // The colour picker turns its cell into a palette colour, here cell 3 into 181, while the
    // pattern is stored under its cell number.
    EXPECT_EQ(rect.m_penColor, 181);
    EXPECT_EQ(rect.m_fillPattern, 4);
}

// The sheet is kept open through three refused OKs. Division counts 1 and 128 lie just outside the
// range. 127 passes, so the next OK gets as far as the meter length, where 0 is refused, and 20
// finally closes the sheet.
TEST_F(StylePageTest, ScaleGroupStylesAndLimits) {
    CBaseObject& scale = AddDrawing(hmi::kScale);
    scale.m_scaleStyle = CSetObjectStyle::kUp;
    scale.m_scaleDivisions = 8;
    UiScript ui;
    ui.Dialog("Scale Object's Attributes")
        .Then([](CDialog& d) {
            EXPECT_FALSE(Visible(d, IDC_LOOK_FILLED));
            EXPECT_FALSE(Visible(d, IDC_LOOK_INTERIOR_HEADER));
            // A scale has no choice of line, so the whole row of line cells is disabled, unlike an
            // ellipse, which loses the dotted cell.
            for (int n = 0; n < CDrawingLook::kLineCells; ++n) EXPECT_FALSE(Enabled(d, IDC_LINE_CELL_FIRST + n));
            EXPECT_TRUE(Checked(d, IDC_STYLE_UP));
            EXPECT_TRUE(Visible(d, IDC_STYLE_METER_LENGTH));
        })
        .Check(IDC_STYLE_HORIZ)
        .Then([](CDialog& d) { EXPECT_FALSE(Visible(d, IDC_STYLE_METER_LENGTH)); })
        .Check(IDC_STYLE_FULL)
        .Then([](CDialog& d) { EXPECT_TRUE(Visible(d, IDC_STYLE_METER_LENGTH)); })
        .Type(IDC_STYLE_DIVISION, "1")
        .Ok()
        .Type(IDC_STYLE_DIVISION, "128")
        .Ok()
        .Type(IDC_STYLE_DIVISION, "127")
        .Type(IDC_STYLE_METER_LENGTH, "0")
        .Ok()
        .Type(IDC_STYLE_METER_LENGTH, "20")
        .Ok();
    // One box for each refused OK, in the order in which the values are typed: two for the
    // divisions, one for the meter length.
    ui.MessageBox("Please enter an integer between 2 and 127.");
    ui.MessageBox("Please enter an integer between 2 and 127.");
    ui.MessageBox("Please enter an integer between 1 and 255.");
    EXPECT_EQ(hmi::EditDrawingProperties(*doc, 10, scale), IDOK);
    ui.Verify();
    // The style was switched from up to horizontal to full; the last choice is the one stored.
    EXPECT_EQ(scale.m_scaleStyle, CSetObjectStyle::kFull);
    EXPECT_EQ(scale.m_scaleDivisions, 127);
    EXPECT_EQ(scale.m_scaleTickLength, 20);
}

}  // namespace
