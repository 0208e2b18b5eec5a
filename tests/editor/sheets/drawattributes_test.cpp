// The Attributes bar on the drawing template, tool by tool: the interior
// controls and the fill flag, the line cells, the pickers it runs and how
// its closing ends them; and the drawing attributes dialog of each kind.
#include <gtest/gtest.h>

#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/properties/colorpickers.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/drawattributes.h"
#include "platform/test/uiscript.h"
#include "platform/ui/button.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::UiScript;
using namespace sheettest;

namespace {

// The bar edits the shared template through the global g_context, so these tests call the bar's
// handlers directly and then look at two places: the fields of m_template and the state of the
// bar's controls. Opening the bar for a tool is itself an edit, because it can clear the fill flag
// or correct the pen before a control is used.
class AttributesBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_context.BuildPalette(0);
        // The third argument is 0 here, for which the arrows run IDD_COLOR_PICKER; one test below
        // changes it to 2 and gets IDD_FOUR_COLOR.
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        g_context.m_drawTemplate = &m_template;
    }
    void TearDown() override {
        // The bar is closed while the template pointer is still set. The pointer must then be
        // cleared, because m_template dies with the fixture while g_context lives on into the next
        // test.
        m_bar.Close();
        g_context.m_drawTemplate = nullptr;
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
    }
    // True needs both controls visible, so an EXPECT_FALSE on this passes as soon as one of the
    // two is hidden.
    bool InteriorShown() { return Visible(m_bar, IDC_LOOK_FILL_SWATCH) && Visible(m_bar, IDC_LOOK_PATTERN_STYLE); }

    CBaseObject m_template;
    CAttributesBar m_bar;
};

TEST_F(AttributesBarTest, LineToolClearsTheFillUntilFilledIsTickedAgain) {
    // The flag is set before Open, because Open carries the template's values into the controls.
    m_template.m_filled = 1;
    m_bar.Open(hmi::kRectangle);
    EXPECT_TRUE(Checked(m_bar, IDC_LOOK_FILLED));
    EXPECT_TRUE(InteriorShown());

    // Choosing the line tool writes 0 into the template instead of just hiding the controls. That
    // is why the rectangle opened next starts with Filled unticked and its interior controls
    // hidden.
    m_bar.Open(hmi::kLine);
    EXPECT_EQ(m_template.m_filled, 0);
    EXPECT_FALSE(Visible(m_bar, IDC_LOOK_FILLED));
    EXPECT_FALSE(Visible(m_bar, IDC_LOOK_INTERIOR_HEADER));
    EXPECT_FALSE(InteriorShown());

    m_bar.Open(hmi::kRectangle);
    EXPECT_TRUE(Visible(m_bar, IDC_LOOK_FILLED));
    EXPECT_FALSE(Checked(m_bar, IDC_LOOK_FILLED));
    EXPECT_FALSE(InteriorShown());
    // SetCheck changes the button's state without sending a click notification, so OnFilled has to
    // be called by hand to carry the tick into the template.
    static_cast<CButton*>(m_bar.GetDlgItem(IDC_LOOK_FILLED))->SetCheck(BST_CHECKED);
    m_bar.OnFilled();
    EXPECT_EQ(m_template.m_filled, 1);
    EXPECT_TRUE(InteriorShown());

    // The flag is 1 again at this point, so the 0 expected next shows that the arc tool clears it
    // as the line tool does.
    m_bar.Open(hmi::kArc);
    EXPECT_EQ(m_template.m_filled, 0);
    EXPECT_FALSE(Visible(m_bar, IDC_LOOK_FILLED));
}

TEST_F(AttributesBarTest, LineCellsSetStyleAndWidthExceptDottedEllipses) {
    m_bar.Open(hmi::kRectangle);
    // Cell 0 stands for a dotted pen of width 1. Cell 5 below gives a solid pen of width 5, its
    // number being the width.
    m_bar.OnLineCell(0);
    EXPECT_EQ(m_template.m_penStyle, CDrawingLook::kDotted);
    EXPECT_EQ(m_template.m_penWidth, 1);
    EXPECT_EQ(m_bar.m_nSelectedCell, 0);
    m_bar.OnLineCell(5);
    EXPECT_EQ(m_template.m_penStyle, CDrawingLook::kSolid);
    EXPECT_EQ(m_template.m_penWidth, 5);
    EXPECT_EQ(m_bar.m_nSelectedCell, 5);

    m_bar.OnLineCell(0);
    m_bar.Open(hmi::kEllipse);  // the dotted template becomes solid width 1
    EXPECT_EQ(m_template.m_penStyle, CDrawingLook::kSolid);
    EXPECT_EQ(m_template.m_penWidth, 1);
    EXPECT_EQ(m_bar.m_nSelectedCell, 1);
    EXPECT_FALSE(Enabled(m_bar, IDC_LINE_CELL_FIRST));
    // The first cell is disabled for ellipses, but a direct call gets past the disabled control.
    // The handler must therefore refuse the dotted style itself and leave cell 1 selected.
    m_bar.OnLineCell(0);
    EXPECT_EQ(m_template.m_penStyle, CDrawingLook::kSolid);
    EXPECT_EQ(m_bar.m_nSelectedCell, 1);

    // A width of 9 falls back to 1 when the bar opens, and cell 1 is selected to match. Opening
    // for a polygon also enables the dotted cell that the ellipse had disabled.
    m_template.m_penWidth = 9;
    m_bar.Open(hmi::kPolygon);
    EXPECT_EQ(m_template.m_penWidth, 1);
    EXPECT_EQ(m_bar.m_nSelectedCell, 1);
    EXPECT_TRUE(Enabled(m_bar, IDC_LINE_CELL_FIRST));
}

TEST_F(AttributesBarTest, ColourArrowsTakeThePickedCellOfTheModelsPicker) {
    m_template.m_filled = 1;
    m_bar.Open(hmi::kRectangle);
    UiScript ui;
    // The script is queued before the handler runs, because OnPenArrow does not return until its
    // picker has ended.
    ui.Dialog("IDD_COLOR_PICKER").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(2); }).Ok();
    m_bar.OnPenArrow();
    // Unlike the first script, this one ends the picker with Cancel after clicking cell 4, and the
    // fill colour is then expected to be 134.
    ui.Dialog("IDD_COLOR_PICKER").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(4); }).Cancel();
    m_bar.OnFillArrow();
    ui.Verify();
    EXPECT_EQ(m_template.m_penColor, 151);
    EXPECT_EQ(m_template.m_fillColor, 134);

    g_context.SetActiveDoc(nullptr, 10, 2, 0);  // a grey model
    // What is stored for a colour depends on the model's picker and is not the cell number: cell 2
    // gives 131 here and gave 151 in the colour picker. The pattern picker below stores its cell
    // number as it is, 7 for cell 7.
    ui.Dialog("IDD_FOUR_COLOR").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(2); }).Ok();
    m_bar.OnPatternArrow();
    ui.Dialog("IDD_PATTERN_STYLE").Then([](CDialog& d) { static_cast<CPatternStyleDialog&>(d).OnCellClicked(7); }).Ok();
    m_bar.OnPatternStyle();
    ui.Verify();
    EXPECT_EQ(m_template.m_backColor, 131);
    EXPECT_EQ(m_template.m_fillPattern, 7);
}

TEST_F(AttributesBarTest, ClosingForDeactivationEndsThePickerWithoutItsChoice) {
    m_bar.Open(hmi::kRectangle);
    const WORD pen = m_template.m_penColor;
    UiScript ui;
    // This script has neither Ok nor Cancel. CloseForDeactivation, called from inside the running
    // picker, has to end it, otherwise OnPenArrow would not return.
    ui.Dialog("IDD_COLOR_PICKER").Then([this](CDialog& d) {
        EXPECT_EQ(m_bar.OpenPicker(), &d);
        static_cast<CColorCellDialog&>(d).OnCellClicked(2);
        m_bar.CloseForDeactivation();
    });
    m_bar.OnPenArrow();
    ui.Verify();
    // Cell 2 was clicked before the close, so an unchanged pen colour shows that the click was
    // dropped. By now the bar's window is gone too, although its own handler was still running
    // when it closed.
    EXPECT_EQ(m_template.m_penColor, pen);
    EXPECT_FALSE(m_bar.IsWindow());
    EXPECT_EQ(m_bar.OpenPicker(), nullptr);

    // The same bar object can be opened again after such a close, this time to end the pattern
    // picker in the same way.
    m_bar.Open(hmi::kRectangle);
    const BYTE pattern = m_template.m_fillPattern;
    ui.Dialog("IDD_PATTERN_STYLE").Then([this](CDialog& d) {
        static_cast<CPatternStyleDialog&>(d).OnCellClicked(9);
        m_bar.CloseForDeactivation();
    });
    m_bar.OnPatternStyle();
    ui.Verify();
    EXPECT_EQ(m_template.m_fillPattern, pattern);
}

TEST(DrawAttributesDialogTest, EachKindShowsItsGroupAndKeepsItsRange) {
    // This test has no fixture, so it sets up the palette and the active model itself.
    g_context.BuildPalette(0);
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    UiScript ui;
    {
        CDrawAttributesDialog dialog;
        // Kind and value go in before DoModal, and the result comes back in m_nValue. A mode of 5
        // opens with Pen ticked, and ticking Clip returns 2.
        dialog.m_nKind = CDrawAttributesDialog::kMode;
        dialog.m_nValue = 5;
        ui.Dialog("IDD_DRAW_ATTRIBUTES")
            .Then([](CDialog& d) {
                EXPECT_TRUE(Checked(d, IDC_DRAWATTR_PEN));
                EXPECT_FALSE(Visible(d, IDC_DRAWATTR_WIDTH_GROUP));
                EXPECT_FALSE(Visible(d, IDC_DRAWATTR_SWATCH));
            })
            .Check(IDC_DRAWATTR_CLIP)
            .Ok();
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nValue, 2);
    }
    {
        CDrawAttributesDialog dialog;
        dialog.m_nKind = CDrawAttributesDialog::kLineWidth;
        dialog.m_nValue = 1;
        ui.Dialog("IDD_DRAW_ATTRIBUTES")
            .Then([](CDialog& d) {
                EXPECT_FALSE(Visible(d, IDC_DRAWATTR_PEN));
                EXPECT_TRUE(Visible(d, IDC_LINE_CELL_FIRST + 2));
                // The width cells have consecutive ids from IDC_LINE_CELL_FIRST, and cell 2
                // returns width 2.
                static_cast<CDrawAttributesDialog&>(d).OnWidthCell(2);
            })
            .Ok();
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nValue, 2);
    }
    // The colour starts at 300, more than a BYTE can hold. With the picker cancelled the dialog
    // returns 0, and with cell 7 picked it returns 249.
    for (bool pick : {false, true}) {
        CDrawAttributesDialog dialog;
        dialog.m_nKind = CDrawAttributesDialog::kPenColor;
        dialog.m_nValue = 300;
        ui.Dialog("IDD_DRAW_ATTRIBUTES")
            .Then([](CDialog& d) {
                EXPECT_FALSE(Visible(d, IDC_DRAWATTR_PEN));
                EXPECT_FALSE(Visible(d, IDC_DRAWATTR_WIDTH_GROUP));
                EXPECT_TRUE(Visible(d, IDC_DRAWATTR_SWATCH));
            })
            .Click(IDC_DRAWATTR_ARROW)
            .Ok();
        // The picker opens from the Click step of the outer dialog, so its script is queued
        // second, yet still before DoModal starts both. Holding the script by reference lets the
        // two runs end it differently.
        auto& picker = ui.Dialog("IDD_COLOR_PICKER");
        if (pick) picker.Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(7); }).Ok();
        else picker.Cancel();
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nValue, pick ? 249 : 0);
    }
    ui.Verify();
}

}  // namespace
