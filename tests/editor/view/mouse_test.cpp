// Mouse editing on a real project window: each drawing tool's two-press
// gesture, polygon and animation points, selection by click, Ctrl+click and
// rubber band, moving and resizing through the tracker with snapping and
// clamping, state text moves, part placement, the context menu, and undo
// after each gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/view/viewhost.h"
#include "platform/test/uiinput.h"
#include "platform/ui/menu.h"
#include "platform/ui/uihooks.h"
#include "tests/editor/libraries/plctypetext.h"
#include "tests/editor/view/viewfixture.h"
#include "platform/ui/cmdui.h"

namespace viewtest {
namespace {

class MouseTest : public ViewTest {
protected:
    // The objects of window 10 other than its attribute object.
    std::vector<CBaseObject*> Shapes() {
        std::vector<CBaseObject*> out;
        for (CBaseObject* o : Objects(10))
            if (o->m_type != hmi::kWindowAttribute) out.push_back(o);
        return out;
    }
    CBaseObject* Rect(const CRect& r) {
        CBaseObject* o = Put(10, hmi::kRectangle, r);
        o->m_filled = 1;
        return o;
    }
    // Draws with a two-press tool from a to b.
    void TwoPress(BYTE tool, CPoint a, CPoint b, UINT keys = 0) {
        m_doc->m_currentTool = tool;
        Click(a);
        Move(b, keys);
        Click(b, keys);
    }
};

TEST_F(MouseTest, EachDrawingToolCreatesItsShapeAndUndoRemovesIt) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        g_context.m_zoom = zoom;
        m_doc->SetWindowSize(10, 320, 240);
        Open();
        for (BYTE tool : {hmi::kLine, hmi::kRectangle, hmi::kEllipse, hmi::kArc, hmi::kScale}) {
            SCOPED_TRACE(int(tool));
            // The same panel rectangle at either zoom.
            TwoPress(tool, CPoint(150 * zoom, 100 * zoom), CPoint(50 * zoom, 40 * zoom));
            ASSERT_EQ(Shapes().size(), 1u);
            CBaseObject* created = Shapes().back();
            EXPECT_EQ(created->m_type, tool);
            EXPECT_EQ(created->m_rect, CRect(50, 40, 150, 100));
            EXPECT_EQ(m_doc->m_currentTool, tool);  // the tool stays
            EXPECT_EQ(m_view->m_bDragging, 0);
            EXPECT_EQ(Tracker(), created->GetHitRect());
            m_doc->Undo(0);
            EXPECT_TRUE(Shapes().empty());
        }
        m_frame.reset();
    }
}

TEST_F(MouseTest, ShapesSmallerThanThreePixelsAreCancelled) {
    Open();
    TwoPress(hmi::kLine, CPoint(100, 100), CPoint(102, 105));
    ASSERT_EQ(Shapes().size(), 1u);  // a line needs the distance on one axis
    m_doc->Undo(0);
    TwoPress(hmi::kRectangle, CPoint(100, 100), CPoint(102, 105));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(m_view->m_bDragging, 0);
    EXPECT_EQ(m_doc->m_currentTool, hmi::kRectangle);
}

TEST_F(MouseTest, PolygonCollectsPointsUntilTheRightButton) {
    Open();
    m_doc->m_currentTool = hmi::kPolygon;
    for (CPoint p : {CPoint(100, 100), CPoint(200, 120), CPoint(150, 200)}) {
        Move(p);
        Click(p);
    }
    EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 3);
    RightClick(CPoint(150, 200));
    ASSERT_EQ(Shapes().size(), 1u);
    CBaseObject* polygon = Shapes().back();
    EXPECT_EQ(polygon->m_type, hmi::kPolygon);
    EXPECT_EQ(polygon->m_points.GetCount(), 3);
    EXPECT_EQ(polygon->m_rect, CRect(100, 100, 200, 200));
    EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 0);
    EXPECT_EQ(m_doc->m_currentTool, hmi::kPolygon);
    m_doc->Undo(0);
    EXPECT_TRUE(Shapes().empty());

    // Two points make nothing; the tool stays.
    Click(CPoint(100, 100));
    Click(CPoint(200, 150));
    RightClick(CPoint(200, 150));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 0);
    EXPECT_EQ(m_doc->m_currentTool, hmi::kPolygon);
    EXPECT_EQ(m_view->m_bDragging, 0);
}

TEST_F(MouseTest, AnimationPathIsCreatedUnlessFlat) {
    Open();
    m_doc->m_currentTool = hmi::kAnimation;
    for (int y : {100, 150, 200, 250}) Click(CPoint(300, y));
    RightClick(CPoint(300, 250));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(m_doc->m_currentTool, 0);

    m_doc->m_currentTool = hmi::kAnimation;
    for (CPoint p : {CPoint(100, 100), CPoint(200, 150), CPoint(120, 220)}) Click(p);
    RightClick(CPoint(120, 220));
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes().back()->m_type, hmi::kAnimation);
    EXPECT_EQ(Shapes().back()->m_points.GetCount(), 3);
    EXPECT_EQ(m_doc->m_currentTool, 0);
}

// The new-part template keeps the rectangle of the part placed last; the
// animation's path is built from it but stays where it was pressed.
TEST_F(MouseTest, AnimationPathStaysWherePressedAfterAPartWasPlaced) {
    CPartObject part;
    part.m_type = hmi::kBitLamp;
    part.m_rect = CRect(100, 100, 155, 155);
    g_context.m_partTemplate = &part;
    struct Case {
        int zoom;
        std::vector<CPoint> path;  // panel pixels
        CRect bounds;
    };
    const Case cases[] = {
        {1, {CPoint(300, 100), CPoint(400, 120), CPoint(380, 200), CPoint(310, 180)}, CRect(300, 100, 400, 200)},
        {2, {CPoint(150, 50), CPoint(200, 60), CPoint(190, 100), CPoint(155, 90)}, CRect(150, 50, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        g_context.m_zoom = c.zoom;
        Open();
        m_doc->m_currentTool = hmi::kAnimation;
        for (CPoint p : c.path) Click(CPoint(p.x * c.zoom, p.y * c.zoom));
        RightClick(CPoint(c.path.back().x * c.zoom, c.path.back().y * c.zoom));
        ASSERT_EQ(Shapes().size(), 1u);
        CBaseObject* animation = Shapes().back();
        EXPECT_EQ(animation->m_rect, c.bounds);
        std::vector<CPoint> stored;
        for (POSITION pos = animation->m_points.GetHeadPosition(); pos;) {
            const auto* p = static_cast<const CPointObject*>(animation->m_points.GetNext(pos));
            stored.emplace_back(p->x, p->y);
        }
        EXPECT_EQ(stored, c.path);
        m_doc->Undo(0);
        m_frame.reset();
    }
    g_context.m_partTemplate = nullptr;
}

TEST_F(MouseTest, PlacingAPartAddsItWhereTheOutlineStands) {
    CPartObject part;
    part.m_type = hmi::kBitLamp;
    part.m_rect = CRect(0, 0, 40, 30);
    g_context.m_partTemplate = &part;
    Open();
    m_doc->m_currentTool = hmi::kBitLamp;
    m_view->m_edit.m_rcPlacement = CRect(0, 0, 40, 30);
    m_view->m_bDragging = 1;
    Move(CPoint(100, 80));
    EXPECT_EQ(m_view->m_edit.m_rcPlacement, CRect(100, 80, 140, 110));
    Click(CPoint(100, 80));
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes().back()->m_type, hmi::kBitLamp);
    EXPECT_EQ(Shapes().back()->m_rect, CRect(100, 80, 140, 110));
    EXPECT_EQ(m_doc->m_currentTool, 0);
    EXPECT_EQ(m_view->m_bDragging, 0);

    // The right button gives the placement up.
    m_doc->m_currentTool = hmi::kBitLamp;
    m_view->m_bDragging = 1;
    Move(CPoint(300, 200));
    RightClick(CPoint(300, 200));
    EXPECT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(m_doc->m_currentTool, 0);
    g_context.m_partTemplate = nullptr;
}

TEST_F(MouseTest, ClickSelectsTheTopObjectAndOutsideDropsIt) {
    CBaseObject* bottom = Rect(CRect(100, 100, 200, 200));
    CBaseObject* top = Rect(CRect(150, 150, 250, 250));
    Open();
    Click(CPoint(175, 175));
    EXPECT_EQ(m_doc->m_selectedObjects[10], top);
    EXPECT_EQ(Tracker(), top->GetHitRect());
    Click(CPoint(120, 120));
    EXPECT_EQ(m_doc->m_selectedObjects[10], bottom);
    Click(CPoint(500, 400));
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    // A press on nothing started a rubber band, which the release ended.
    EXPECT_EQ(m_view->m_bDragging, 0);
}

TEST_F(MouseTest, RubberBandSelectsTheEnclosedObjects) {
    CBaseObject* a = Rect(CRect(100, 100, 150, 150));
    CBaseObject* b = Rect(CRect(200, 120, 260, 180));
    CBaseObject* outside = Rect(CRect(400, 300, 450, 350));
    Open();
    Drag(CPoint(90, 90), CPoint(300, 200));
    EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 1);
    EXPECT_TRUE(a->m_selected && b->m_selected);
    EXPECT_FALSE(outside->m_selected);
    EXPECT_TRUE(b->m_dominant);  // the top-most one
    EXPECT_FALSE(a->m_dominant);
    EXPECT_EQ(Tracker(), CRect(100, 100, 260, 180));
    EXPECT_EQ(m_view->m_bDragging, 0);

    // Dragging the multi-selection moves both; undo puts them back.
    Drag(CPoint(120, 120), CPoint(140, 150));
    EXPECT_EQ(a->m_rect, CRect(120, 130, 170, 180));
    EXPECT_EQ(b->m_rect, CRect(220, 150, 280, 210));
    m_doc->Undo(1);
    EXPECT_EQ(Shapes()[0]->m_rect, CRect(100, 100, 150, 150));
    EXPECT_EQ(Shapes()[1]->m_rect, CRect(200, 120, 260, 180));
}

TEST_F(MouseTest, CtrlClickBuildsAndShrinksAMultiSelection) {
    CBaseObject* a = Rect(CRect(100, 100, 150, 150));
    CBaseObject* b = Rect(CRect(200, 100, 250, 150));
    Open();
    Click(CPoint(120, 120));
    Click(CPoint(220, 120), MK_CONTROL);
    EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 1);
    EXPECT_TRUE(a->m_selected && b->m_selected);
    EXPECT_TRUE(b->m_dominant);
    EXPECT_FALSE(a->m_dominant);
    EXPECT_EQ(Tracker(), CRect(100, 100, 250, 150));

    // Ctrl+click on a selected one removes it; the rest becomes dominant.
    Paint();
    Click(CPoint(220, 120), MK_CONTROL);
    EXPECT_FALSE(b->m_selected);
    EXPECT_TRUE(a->m_selected && a->m_dominant);
    EXPECT_EQ(Tracker(), a->GetHitRect());
    // With one object left with handles, Ctrl+click on it drops the selection.
    Paint();
    EXPECT_EQ(m_view->m_edit.m_bManySelected, 0);
    Click(CPoint(120, 120), MK_CONTROL);
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 0);
    EXPECT_FALSE(a->m_selected);
}

TEST_F(MouseTest, DraggingMovesTheObjectAndUndoRestoresIt) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        g_context.m_zoom = zoom;
        m_doc->SetWindowSize(10, 320, 240);
        CBaseObject* o = Rect(CRect(50, 50, 100, 80));
        Open();
        Click(CPoint(75 * zoom, 60 * zoom));
        ASSERT_EQ(m_doc->m_selectedObjects[10], o);
        Drag(CPoint(75 * zoom, 60 * zoom), CPoint(95 * zoom, 90 * zoom));
        EXPECT_EQ(o->m_rect, CRect(70, 80, 120, 110));
        EXPECT_EQ(Tracker(), o->GetHitRect());
        EXPECT_TRUE(m_doc->IsModified());
        m_doc->Undo(0);
        EXPECT_EQ(Shapes()[0]->m_rect, CRect(50, 50, 100, 80));
        m_frame.reset();
        m_doc->DeleteObject(10, Shapes()[0]);
    }
}

TEST_F(MouseTest, EachHandleResizesItsEdges) {
    CBaseObject* o = Rect(CRect(100, 100, 200, 160));
    Open();
    struct Case {
        int handle;
        CRect result;
    } cases[] = {
        {CRectTracker::hitTopLeft, CRect(110, 110, 200, 160)},  {CRectTracker::hitTopRight, CRect(100, 110, 210, 160)},
        {CRectTracker::hitBottomRight, CRect(100, 100, 210, 170)}, {CRectTracker::hitBottomLeft, CRect(110, 100, 200, 170)},
        {CRectTracker::hitTop, CRect(100, 110, 200, 160)},      {CRectTracker::hitRight, CRect(100, 100, 210, 160)},
        {CRectTracker::hitBottom, CRect(100, 100, 200, 170)},   {CRectTracker::hitLeft, CRect(110, 100, 200, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        Click(CPoint(150, 100));
        ASSERT_EQ(m_doc->m_selectedObjects[10], o);
        CRect handle;
        m_view->m_edit.m_tracker.GetHandleRect(c.handle, &handle);
        const CPoint from = handle.CenterPoint();
        Drag(from, from + CSize(10, 10));
        EXPECT_EQ(o->m_rect, c.result);
        m_doc->Undo(0);
        o = Shapes()[0];
        EXPECT_EQ(o->m_rect, CRect(100, 100, 200, 160));
        m_view->m_edit.m_tracker.m_rect.SetRectEmpty();
        m_view->m_edit.m_tracker.m_rcLogical.SetRectEmpty();
    }
}

TEST_F(MouseTest, DragStopsAtTheWindowEdgeAndFixedObjectsStay) {
    CBaseObject* o = Rect(CRect(500, 100, 600, 160));
    Open();
    Click(CPoint(550, 130));
    Drag(CPoint(550, 130), CPoint(700, 130));
    EXPECT_EQ(o->m_rect, CRect(539, 100, 639, 160));

    g_context.m_fixObjects = 1;
    Drag(CPoint(580, 130), CPoint(400, 130));
    EXPECT_EQ(o->m_rect, CRect(539, 100, 639, 160));
}

TEST_F(MouseTest, SnapRoundsEachAxisByItsOwnStep) {
    Open();
    g_context.m_zoom = 2;
    g_context.m_gridX = 10;
    g_context.m_gridY = 5;
    POINT p{14, 14};
    m_view->SnapToGrid(p);
    EXPECT_EQ(CPoint(p), CPoint(20, 10));
    p = POINT{9, 4};
    m_view->SnapToGrid(p);
    EXPECT_EQ(CPoint(p), CPoint(0, 0));
    g_context.m_zoom = 1;
}

TEST_F(MouseTest, SnappedDragLandsOnTheGrid) {
    CBaseObject* o = Rect(CRect(13, 50, 63, 90));
    g_context.m_gridX = g_context.m_gridY = 10;
    Open();
    Click(CPoint(30, 70));
    g_context.m_snapToGrid = 1;
    // The left edge would reach 26: it lands on 30.
    Drag(CPoint(30, 70), CPoint(43, 70));
    EXPECT_EQ(o->m_rect.left, 30);
    EXPECT_EQ(o->m_rect.Width(), 50);
}

TEST_F(MouseTest, StateTextOfAPartMovesInTextMode) {
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(100, 100, 300, 200), 1));
    lamp->m_hasText = 1;
    lamp->m_stateText[0] = "Pump";
    lamp->m_textPos.fill(POINT{110, 110});
    Open();
    Click(CPoint(200, 180));
    ASSERT_EQ(m_doc->m_selectedObjects[10], lamp);
    Click(CPoint(112, 112));
    ASSERT_EQ(m_view->m_edit.m_tracker.m_bTextMode, 1);
    EXPECT_EQ(Tracker().TopLeft(), CPoint(110, 110));
    g_context.m_fixObjects = 1;  // fixed objects still let their texts move
    Drag(CPoint(112, 112), CPoint(142, 132));
    EXPECT_EQ(lamp->GetTextPos(0, 0, FALSE), CPoint(140, 130));
    EXPECT_EQ(lamp->m_rect, CRect(100, 100, 300, 200));
    EXPECT_EQ(Tracker().TopLeft(), CPoint(140, 130));
}

TEST_F(MouseTest, ContextMenuListsEightObjectsAndNextObject) {
    for (int i = 0; i < 12; ++i) Rect(CRect(100 + i, 100, 200 + i, 200));
    Open();
    Click(CPoint(150 + 11, 100));
    std::vector<std::string> items;
    hmi::ui::Hooks().popupMenu = [&](CMenu& menu, UINT, POINT, CWnd*) -> UINT {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(UINT(i), text, MF_BYPOSITION);
            items.push_back(std::string(text));
        }
        return CKDView::kFirstPickId + 1;
    };
    RightClick(CPoint(300, 300));
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0], "Cut");
    EXPECT_EQ(items[5], "Attribute");
    EXPECT_EQ(items[7], "DW0(Bottom Layer)");
    EXPECT_EQ(items[8], "DW1");
    EXPECT_EQ(items[14], "DW7");
    EXPECT_EQ(items[15], "Next Object");
    // The second entry was chosen: the second object from the bottom.
    EXPECT_EQ(m_doc->m_selectedObjects[10], Shapes()[1]);
    hmi::ui::Hooks().popupMenu = nullptr;
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

using ContextMenuTest = MouseTest;

TEST_F(ContextMenuTest, PartEntriesNameTheirAddresses) {
    CPLCTypeLIB lib;
    plctest::ParseText(lib, plctest::File({plctest::Block(
                                {"1", "Menu test"},
                                {{"W", "DW", "1", "D", "9999", "0", "W", "0", "0"},
                                 {"W", "HW", "4", "H", "65535", "0", "W", "0", "0"}})}));
    g_context.m_plcTypeLib = &lib;
    Put(10, hmi::kRectangle, CRect(100, 100, 200, 200));
    auto* toggle = static_cast<CPartObject*>(Put(10, hmi::kToggleSwitch, CRect(110, 110, 190, 190), 7));
    toggle->m_addrDevice = {1, 4, 0};
    toggle->m_addrText = {"100", "200", "0"};
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(120, 120, 180, 180), 3));
    lamp->m_addrDevice = {4, 0, 0};
    lamp->m_addrText = {"1F", "0", "0"};
    Open();
    Click(CPoint(150, 100));  // the rectangle's edge: the pick area is its rectangle
    std::vector<std::string> items;
    std::vector<bool> checked;
    hmi::ui::Hooks().popupMenu = [&](CMenu& menu, UINT, POINT, CWnd*) -> UINT {
        for (int i = 7; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(UINT(i), text, MF_BYPOSITION);
            items.push_back(std::string(text));
            checked.push_back((menu.GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED) != 0);
        }
        return 0;
    };
    RightClick(CPoint(400, 400));
    char toggleTag[3] = {}, lampTag[3] = {};
    toggle->GetTypeTag(toggleTag);
    lamp->GetTypeTag(lampTag);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], "DW0(Bottom Layer)");
    EXPECT_EQ(items[1], std::string(toggleTag) + "7 (DW100), HW 200)");
    EXPECT_EQ(items[2], std::string(lampTag) + "3 (HW1F)");
    EXPECT_EQ(checked, (std::vector<bool>{true, false, false}));

    CPaneUI plc;
    plc.m_nID = CKDView::kPanePlcName;
    plc.DoUpdate(m_view, FALSE);
    EXPECT_EQ(plc.m_text, "Menu test");
    hmi::ui::Hooks().popupMenu = nullptr;
    g_context.m_plcTypeLib = nullptr;
}

// A figure's outline on a 320 x 240 window at zoom 1, with the client area
// reaching far beyond the window: it stops at the window's edge however far
// the pointer goes, and Edit > Select takes it away with the tool.
TEST_F(MouseTest, AnOutlineStaysInsideTheWindowAndGoesWithTheTool) {
    m_doc->SetWindowSize(10, 320, 240);
    Open();
    const QImage before = Paint();
    for (BYTE tool : {hmi::kRectangle, hmi::kLine, hmi::kEllipse, hmi::kPolygon}) {
        SCOPED_TRACE(int(tool));
        m_doc->m_currentTool = tool;
        Click(CPoint(100, 100));
        Move(CPoint(600, 500));
        EXPECT_EQ(m_view->m_ptCurrent, CPoint(319, 239));
        EXPECT_EQ(Pixel(CPoint(450, 100)), before.pixel(450, 100)) << "the outline went past the window";
        EXPECT_EQ(Pixel(CPoint(319, 400)), before.pixel(319, 400));
        EXPECT_EQ(Pixel(CPoint(450, 239)), before.pixel(450, 239));

        m_view->OnCmdMsg(CKDView::kSelectToolCommand, int(CN_COMMAND), nullptr, nullptr);
        EXPECT_EQ(m_doc->m_currentTool, 0);
        EXPECT_EQ(m_view->m_bDragging, 0);
        EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 0);
        EXPECT_TRUE(Paint() == before) << "the outline stayed on the screen";
        EXPECT_TRUE(Shapes().empty());
    }
}

// A tool chosen from the Draw menu while a figure is drawn: the figure and
// its outline go, and the new tool starts from its own first press.
TEST_F(MouseTest, AnotherToolChosenMidFigureAbandonsIt) {
    CBaseObject drawTemplate;
    g_context.m_drawTemplate = &drawTemplate;
    Open();
    struct Change {
        UINT from, to;
        BYTE made;
    } changes[] = {
        {23003, 23002, hmi::kLine},       // Rectangle, then Line
        {23003, 23004, hmi::kEllipse},    // Rectangle, then Ellipse
        {23030, 23003, hmi::kRectangle},  // Polygon, then Rectangle
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.from);
        const size_t made = Shapes().size();
        const QImage before = Paint();
        m_view->OnCmdMsg(c.from, int(CN_COMMAND), nullptr, nullptr);
        Click(CPoint(200, 150));
        Move(CPoint(300, 220));
        m_view->OnCmdMsg(c.to, int(CN_COMMAND), nullptr, nullptr);
        EXPECT_EQ(m_view->m_bDragging, 0);
        EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 0);
        EXPECT_TRUE(Paint() == before) << "the old figure's outline stayed on the screen";

        Click(CPoint(400, 300));
        Move(CPoint(450, 340));
        Click(CPoint(450, 340));
        ASSERT_EQ(Shapes().size(), made + 1);
        EXPECT_EQ(Shapes().back()->m_type, c.made);
        EXPECT_EQ(Shapes().back()->m_rect.TopLeft(), CPoint(400, 300)) << "made from the old figure's anchor";
        m_view->OnSelectTool();
        m_view->OnCmdMsg(CKDView::kUndoCommand, int(CN_COMMAND), nullptr, nullptr);
        Paint();
    }
    g_context.m_drawTemplate = nullptr;
}

}  // namespace
}  // namespace viewtest
