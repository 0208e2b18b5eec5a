// Tools and the view's property sheets: a part tool opens the sheet of the
// new-part template first; Cancel gives the tool up, OK shows the outline at
// the top-left of the visible area and the next press places the part at the
// snapped point; undo removes it. Change Attribute opens the sheet of the
// selected part or drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/test/uiscript.h"
#include "platform/ui/propertysheet.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;

namespace viewtest {
namespace {

// Every tool that places a part after its sheet.
const BYTE kPartTools[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                           26, 27, 28, 31, 32, 33, 36, 38, 39, 40, 43};

// Lends its own part to the editor context as the new-part template, so a test can preset what a
// sheet starts from and read what it left there.
class PlacementTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        g_context.m_partTemplate = &m_template;
        g_context.m_snapToGrid = 1;
    }
    // The context is global and outlives the fixture, so its pointer to m_template must be cleared
    // before that member is destroyed.
    void TearDown() override {
        g_context.m_partTemplate = nullptr;
        ViewTest::TearDown();
    }
    // Leaves out window attribute objects, so an empty result means that nothing has been placed.
    // Fetch the pointers again after an undo, which puts copies in place.
    std::vector<CBaseObject*> Parts() {
        std::vector<CBaseObject*> out;
        for (CBaseObject* o : Objects(10))
            if (o->m_type != hmi::kWindowAttribute) out.push_back(o);
        return out;
    }
    // Joins the page captions with a bar and keeps their leading blanks, hence expected texts such
    // as " Style|Profile". The cast is unchecked: pass only property sheets.
    static std::string Tabs(CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        std::string tabs;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            tabs += (i ? "|" : "") + std::string(static_cast<LPCTSTR>(sheet.GetPage(i)->GetCaption()));
        return tabs;
    }

    CPartObject m_template;
};

// Each tool goes through a cancelled sheet, then an accepted one, a placement and an undo. The
// undo matters to the next round, which expects an empty window and later exactly one part.
TEST_F(PlacementTest, EveryPartToolAsksFirstThenPlacesAtTheSnappedPoint) {
    Open();
    for (BYTE tool : kPartTools) {
        SCOPED_TRACE(int(tool));
        const std::string caption = std::string("Create ") + static_cast<LPCTSTR>(hmi::PartName(tool)) + " Object";
        {
            UiScript ui;
            ui.Dialog(caption.c_str()).Cancel();
            m_view->SelectTool(tool);
            ui.Verify();
        }
        EXPECT_EQ(m_doc->m_currentTool, 0);
        EXPECT_EQ(m_view->m_bDragging, 0);
        EXPECT_TRUE(Parts().empty());

        {
            UiScript ui;
            DialogScript& sheet = ui.Dialog(caption.c_str());
            sheet.Then([](CDialog& d) { EXPECT_EQ(Tabs(d).find("Profile"), std::string::npos); });
            // Only a sheet with the script page has the description field. A tool without a page
            // set counts as 0 here and is not typed into.
            if (hmi::PartPagesOf(tool, true).value_or(0) & hmi::PageBit(CObjPartsPrty::kScriptPage))
                sheet.Type(IDC_SCRIPT_DESCRIPTION, "placed");
            sheet.Ok();
            m_view->SelectTool(tool);
            ui.Verify();
        }
        EXPECT_EQ(m_doc->m_currentTool, tool);
        EXPECT_EQ(m_view->m_bDragging, 1);
        EXPECT_EQ(m_template.m_rect.left, 0);
        EXPECT_EQ(m_template.m_rect.top, 0);
        // The part lands up and to the left of the pointer: 205 snaps to 200 and 147 to 140.
        Move(CPoint(205, 147));
        Click(CPoint(205, 147));
        ASSERT_EQ(Parts().size(), 1u);
        auto* placed = static_cast<CPartObject*>(Parts().back());
        EXPECT_EQ(placed->m_type, tool);
        EXPECT_EQ(placed->m_rect.left, 200);
        EXPECT_EQ(placed->m_rect.top, 140);
        if (hmi::PartPagesOf(tool, true).value_or(0) & hmi::PageBit(CObjPartsPrty::kScriptPage))
            EXPECT_EQ(placed->m_description, "placed");
        // A tool places one part and is then given up.
        EXPECT_EQ(m_doc->m_currentTool, 0);
        m_doc->Undo(0);
        EXPECT_TRUE(Parts().empty());
    }
}

TEST_F(PlacementTest, BitLampOutlineAndNumericDefaults) {
    Open();
    UiScript ui;
    ui.Dialog("Create Bit Lamp Object").Then([](CDialog& d) { EXPECT_EQ(Tabs(d), "General|Shape|Label"); }).Ok();
    m_view->SelectTool(hmi::kBitLamp);
    ui.Verify();
    // The outline is kept twice, in the template and in the view's edit state, and both must
    // agree.
    EXPECT_EQ(m_template.m_rect, CRect(0, 0, 55, 55));
    EXPECT_EQ(m_view->m_edit.m_rcPlacement, CRect(0, 0, 55, 55));
    EXPECT_EQ(m_template.m_stateCount, 2);
    // A right click while the outline is showing drops the tool and places nothing.
    RightClick(CPoint(100, 100));
    EXPECT_EQ(m_doc->m_currentTool, 0);
    EXPECT_TRUE(Parts().empty());

    // A value other than the default, to show that choosing the numeric tool resets the limit to
    // 9999 and does not carry over what the template held.
    m_template.m_limitHigh = 5;
    ui.Dialog("Create Numeric Input Extend Object")
        .Then([](CDialog& d) { EXPECT_EQ(Tabs(d), "General|Numeric|Shape| Font"); })
        .Ok();
    m_view->SelectTool(hmi::kNumericInput);
    ui.Verify();
    EXPECT_EQ(m_template.m_limitHigh, 9999u);
}

TEST_F(PlacementTest, DrawingToolsStartWithoutASheetAndShowTheAttributesBar) {
    CBaseObject drawTemplate;
    // The context points at a local object here, so the pointer is cleared at the end of the test.
    g_context.m_drawTemplate = &drawTemplate;
    Open();
    UiScript ui;  // any modal dialog fails the test
    for (BYTE tool : {hmi::kLine, hmi::kRectangle, hmi::kEllipse, hmi::kArc, hmi::kPolygon, hmi::kScale,
                      hmi::kAnimation}) {
        SCOPED_TRACE(int(tool));
        m_view->SelectTool(tool);
        EXPECT_EQ(m_doc->m_currentTool, tool);
        // Unlike a part tool, a drawing tool has no outline to drag before the first press.
        EXPECT_EQ(m_view->m_bDragging, 0);
        // Scale and animation are chosen like the other drawing tools but open no attributes bar.
        const bool bar = tool != hmi::kScale && tool != hmi::kAnimation;
        EXPECT_EQ(m_view->AttributesBar()->IsWindow(), bar);
        if (bar) EXPECT_EQ(m_view->AttributesBar()->m_nMode, tool);
    }
    m_view->SelectTool(hmi::kLine);
    // Deactivating the view closes the bar as well.
    m_view->OnActivateView(FALSE, nullptr, m_view);
    EXPECT_FALSE(m_view->AttributesBar()->IsWindow());
    ui.Verify();
    g_context.m_drawTemplate = nullptr;
}

TEST_F(PlacementTest, ListCommandsAndTheSelectToolCloseTheAttributesBarButPlcControlKeepsIt) {
    CBaseObject drawTemplate;
    g_context.m_drawTemplate = &drawTemplate;
    Open();
    m_view->SelectTool(hmi::kRectangle);
    ASSERT_TRUE(m_view->AttributesBar()->IsWindow());
    UiScript ui;
    ui.Dialog("IDD_PLC_CONTROL").Cancel();
    // The two list commands differ on purpose: PLC control leaves the bar open, the alarm scan
    // below closes it.
    m_view->OnListCommand(23039);
    EXPECT_TRUE(m_view->AttributesBar()->IsWindow());
    ui.Dialog("IDD_ALARM_SCAN").Cancel();
    m_view->OnListCommand(23023);
    EXPECT_FALSE(m_view->AttributesBar()->IsWindow());
    // The select tool closes it too.
    m_view->SelectTool(hmi::kRectangle);
    ASSERT_TRUE(m_view->AttributesBar()->IsWindow());
    m_view->OnSelectTool();
    EXPECT_FALSE(m_view->AttributesBar()->IsWindow());
    ui.Verify();
    g_context.m_drawTemplate = nullptr;
}

// The pointer roams freely over the screen; what it places stays inside the
// window, also where the grid would snap a corner onto the window's edge.
TEST_F(PlacementTest, NewPartsAndDrawingsStayInsideASmallWindow) {
    CBaseObject drawTemplate;
    g_context.m_drawTemplate = &drawTemplate;
    // Mouse points are multiplied by the zoom while the expected rectangles are not, as objects
    // are stored in panel pixels.
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        g_context.m_zoom = zoom;
        m_doc->SetWindowSize(10, 320, 240);
        Open();
        UiScript ui;
        ui.Dialog("Create Bit Lamp Object").Ok();
        m_view->SelectTool(hmi::kBitLamp);
        ui.Verify();
        Move(CPoint(300 * zoom, 220 * zoom));
        Click(CPoint(300 * zoom, 220 * zoom));
        ASSERT_EQ(Parts().size(), 1u);
        // Rectangles include their last pixel, so a 320 x 240 window ends at 319, 239. A lamp at
        // 300, 220 would reach past that and is pushed back with its size kept: 319 - 55 = 264 and
        // 239 - 55 = 184.
        EXPECT_EQ(Parts().back()->m_rect, CRect(264, 184, 319, 239));

        m_view->SelectTool(hmi::kRectangle);
        Click(CPoint(200 * zoom, 160 * zoom));
        Move(CPoint(315 * zoom, 235 * zoom));
        Click(CPoint(315 * zoom, 235 * zoom));
        ASSERT_EQ(Parts().size(), 2u);
        // Here only the dragged corner is held back. At 320, 240 it would be one pixel outside, so
        // it stops at 319, 239 and the first corner stays at 200, 160.
        EXPECT_EQ(Parts().back()->m_rect, CRect(200, 160, 319, 239));
        m_doc->m_currentTool = 0;
        // One undo for the rectangle and one for the lamp, so the next zoom starts with an empty
        // window; the frame is dropped too, as Open is called again.
        m_doc->Undo(0);
        m_doc->Undo(0);
        m_frame.reset();
    }
    g_context.m_drawTemplate = nullptr;
}

// What the screen shows right after each placing press is what a redraw of
// the window shows: the handles of the selection before it are gone.
TEST_F(PlacementTest, EachPlacedPartTakesTheHandlesOffThePreviousSelection) {
    // Filled, since the click that selects it lands in its middle, away from the outline.
    Put(10, hmi::kRectangle, CRect(60, 60, 160, 120))->m_filled = 1;
    Open();
    Click(CPoint(100, 90));
    CRect previous = m_view->m_edit.m_tracker.m_rect;
    ASSERT_FALSE(previous.IsRectEmpty());
    for (CPoint at : {CPoint(400, 300), CPoint(500, 100)}) {
        SCOPED_TRACE(at.x);
        UiScript ui;
        ui.Dialog("Create Bit Lamp Object").Ok();
        m_view->SelectTool(hmi::kBitLamp);
        ui.Verify();
        Move(at);
        Click(at);
        // The copy must be taken before Paint, so that it holds what the placing press itself left
        // on the surface.
        const QImage shown = m_view->Surface().copy();
        const QImage redrawn = Paint();
        // The handles reach beyond the tracker rectangle, so the compared area is widened by 8
        // pixels on each side.
        previous.InflateRect(8, 8);
        int stale = 0;
        for (int y = previous.top; y < previous.bottom; ++y)
            for (int x = previous.left; x < previous.right; ++x) stale += shown.pixel(x, y) != redrawn.pixel(x, y);
        EXPECT_EQ(stale, 0) << "pixels around the previous selection";
        // The second round checks the lamp placed in the first one, not the rectangle again.
        previous = m_view->m_edit.m_tracker.m_rect;
    }
}

TEST_F(PlacementTest, ChangeAttributeEditsTheSelectedObject) {
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(100, 100, 155, 155)));
    lamp->m_description = "before";
    CBaseObject* rect = Put(10, hmi::kRectangle, CRect(300, 100, 400, 200));
    Open();
    m_view->SelectObject(lamp, 0);
    m_doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("Bit Lamp Object's Attributes")
        .Then([](CDialog& d) { EXPECT_EQ(Tabs(d), "General|Shape|Label|Profile"); })
        .Type(IDC_SCRIPT_DESCRIPTION, "after")
        .Ok();
    m_view->OnCmdMsg(CKDView::kAttributeCommand, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
    // The part is fetched again from the document's selection, as the lamp pointer may no longer
    // be the object in the window after the edit.
    auto* edited = static_cast<CPartObject*>(m_doc->m_selectedObjects[10]);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->m_description, "after");
    EXPECT_EQ(edited->m_rect, CRect(100, 100, 155, 155));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Tracker(), edited->GetHitRect());
    m_doc->Undo(0);
    // Index 1 is the lamp and 2 the rectangle: the window holds another object ahead of the two
    // put here.
    auto* restored = static_cast<CPartObject*>(Objects(10)[1]);
    EXPECT_EQ(restored->m_description, "before");

    rect = Objects(10)[2];  // undo put copies in place
    m_view->SelectObject(rect, 0);
    ui.Dialog("Rectangle Object's Attributes").Then([](CDialog& d) { EXPECT_EQ(Tabs(d), " Style|Profile"); }).Ok();
    m_view->OnCmdMsg(CKDView::kAttributeCommand, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(rect->m_rect, CRect(300, 100, 400, 200));
}

}  // namespace
}  // namespace viewtest
