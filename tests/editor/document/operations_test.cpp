// The document's operations on the objects of its windows: where new
// objects go, ids and group numbers, deleting, moving, texts, layers,
// aligning, flipping and rotating, copy and paste.
#include <gtest/gtest.h>

#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "tests/editor/document/operationstestsupport.h"

using namespace hmi;

namespace doctest {
namespace {

constexpr int kWindow = 12;

using Rects = std::vector<CRect>;

// Tests pick objects in two separate ways: the m_selected flag on each object, which operations on
// several objects read, and m_selectedObjects[w], the one object a window names as its selection.
// Setting one here does not set the other, so a test prepares the one its operation uses, or both.
class WindowOperationsTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        // Called for its side effect: it makes window 12 the current one, which operations without
        // a window argument work on. The returned object is not needed.
        m_doc->GetSelectedObject(kWindow);
    }
    Rects RectsOf(int w) const {
        Rects rects;
        for (const CBaseObject* object : Objects(w)) rects.push_back(object->m_rect);
        return rects;
    }
    // Hands the object back so that the call can wrap Put. Only the flag is set; m_selectedObjects
    // stays as it was.
    CBaseObject* Selected(CBaseObject* object) {
        object->m_selected = 1;
        return object;
    }
};

struct Landing {
    BYTE tool;
    int window;
};

TEST_F(WindowOperationsTest, NewObjectsLandInTheirWindowsWithTheStepRecordedThere) {
    const Landing cases[] = {
        {kAlarmScan, 0}, {kPlcControl, 0}, {kEventLog, 0}, {kDataTransfer, 1},
        {kScreenAttributes, 2}, {kSystemMessage, 5}, {kBitLamp, kWindow}, {kRectangle, kWindow},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(int(c.tool));
        // Each row gets a new fixture so that undo steps, refreshes and objects of one tool cannot
        // count for the next. The framework has already run SetUp once and runs TearDown after the
        // test, hence the TearDown closing each pass and the SetUp after the loop.
        SetUp();
        const size_t before = Objects(c.window).size();
        m_doc->m_currentTool = c.tool;
        m_doc->SetModifiedFlag(FALSE);
        if (c.window == kWindow)
            m_doc->AddNewObject(10, 20, 60, 50, 0);
        else
            m_doc->AddNewObject(0, 0, 0, 0, 0);  // list objects come with an empty rectangle
        const auto objects = Objects(c.window);
        ASSERT_EQ(objects.size(), before + 1);
        EXPECT_EQ(objects.back()->m_type, c.tool);
        EXPECT_EQ(m_doc->m_selectedObjects[c.window], objects.back());
        EXPECT_EQ(m_doc->m_undo.m_undoAvailable[c.window], 1);
        // For a list object such as kAlarmScan the step belongs to window 0, and window 12 must
        // have none although it is still the current window.
        EXPECT_EQ(m_doc->m_undo.m_undoAvailable[kWindow], c.window == kWindow ? 1 : 0);
        EXPECT_EQ(m_refreshed, std::vector<int>{c.window});
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_doc->m_currentWindow, kWindow);
        // The step recorded was for the window that changed: undo there takes the object away.
        m_doc->GetSelectedObject(c.window);
        // Undo takes no window number, so the changed window has to be made current first; the
        // GetSelectedObject call before it does that.
        m_doc->Undo(0);
        EXPECT_EQ(Objects(c.window).size(), before);
        TearDown();
    }
    SetUp();
}

TEST_F(WindowOperationsTest, NewObjectsCopyTheirTemplate) {
    CPartObject partTemplate;
    partTemplate.m_penColor = 77;
    CBaseObject drawTemplate;
    drawTemplate.m_penWidth = 5;
    drawTemplate.m_filled = 1;
    // The context is given the addresses of these locals. SetUp puts both pointers back to null,
    // so no later test starts with these templates.
    g_context.m_partTemplate = &partTemplate;
    g_context.m_drawTemplate = &drawTemplate;

    m_doc->m_currentTool = kNumericInput;
    m_doc->AddNewObject(10, 10, 90, 40, 0);
    auto* input = static_cast<CPartObject*>(Objects(kWindow).back());
    EXPECT_EQ(input->m_penColor, 77);
    EXPECT_EQ(input->m_hasText, 1);
    EXPECT_EQ(input->m_rect, CRect(10, 10, 90, 40));

    m_doc->m_currentTool = kScale;
    m_doc->AddNewObject(10, 100, 90, 140, 0);
    const CBaseObject* scale = Objects(kWindow).back();
    // The drawing template says width 5 and filled, yet the scale ends with width 1 and unfilled:
    // a scale does not take these two values from it.
    EXPECT_EQ(scale->m_penWidth, 1);
    EXPECT_EQ(scale->m_filled, 0);
    EXPECT_EQ(scale->m_scaleTickLength, 20);

    m_doc->m_currentTool = kPolygon;
    // A polygon is built from the points collected in m_pendingPoints, so they must be in the list
    // before AddNewObject runs.
    m_doc->m_pendingPoints.AddTail(new CPointObject(200, 150));
    m_doc->m_pendingPoints.AddTail(new CPointObject(260, 120));
    m_doc->m_pendingPoints.AddTail(new CPointObject(230, 190));
    m_doc->AddNewObject(200, 150, 200, 150, 0);
    const CBaseObject* polygon = Objects(kWindow).back();
    EXPECT_EQ(polygon->m_points.GetCount(), 3);
    // The rectangle passed in was empty, at the first point. The stored one is the box of the
    // points: x runs from 200 to 260 and y from 120 to 190.
    EXPECT_EQ(polygon->m_rect, CRect(200, 120, 260, 190));
    EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 3);  // the view clears them
    m_doc->ClearPendingPoints();
    EXPECT_EQ(m_doc->m_pendingPoints.GetCount(), 0);

    // The selection tool and unused codes make nothing.
    for (BYTE tool : {BYTE(0), BYTE(8), BYTE(10), BYTE(44)}) {
        m_doc->m_currentTool = tool;
        m_doc->AddNewObject(10, 10, 90, 40, 0);
    }
    // The numeric input, the scale and the polygon from above; the four codes of the loop added
    // nothing.
    EXPECT_EQ(Objects(kWindow).size(), 3u);
}

struct IdCase {
    std::vector<DWORD> lampIds;
    std::vector<DWORD> otherIds;  // rectangles in the same window
    DWORD expected;
};

TEST_F(WindowOperationsTest, IdsTakeTheLowestFreeNumberOfTheType) {
    // Ids 0, 2 and 5 leave 1 as the lowest gap, and 0, 1, 2 leave no gap, so 3 follows. Numbers
    // start at 0 even when the lamps in use start at 7. In {0} with {1} the rectangle holds 1, but
    // a lamp may still take it because ids count separately for each type.
    const IdCase cases[] = {
        {{0, 2, 5}, {}, 1}, {{0, 1, 2}, {}, 3}, {{}, {}, 0}, {{0}, {1}, 1},
        {{1, 2}, {0}, 0},   {{7, 8, 9}, {}, 0},
    };
    for (const IdCase& c : cases) {
        CKDDoc doc;
        for (DWORD id : c.lampIds) {
            auto* lamp = new CPartObject;
            lamp->m_type = kBitLamp;
            lamp->m_objectId = id;
            doc.m_windowObjects[kWindow].AddTail(lamp);
        }
        for (DWORD id : c.otherIds) {
            auto* other = new CPartObject;
            other->m_type = kRectangle;
            other->m_objectId = id;
            doc.m_windowObjects[kWindow].AddTail(other);
        }
        // This lamp is not in the window's list, so its own initial id cannot occupy a number. The
        // window is passed explicitly and need not be the current one.
        CPartObject lamp;
        lamp.m_type = kBitLamp;
        doc.AssignObjectId(&lamp, kWindow);
        EXPECT_EQ(lamp.m_objectId, c.expected) << c.lampIds.size() << " lamps";
    }
}

TEST_F(WindowOperationsTest, SelectionNamesOnlyObjectsOfTheWindow) {
    CBaseObject* a = Put(kWindow, kRectangle, CRect(0, 0, 10, 10));
    CBaseObject* b = Selected(Put(kWindow, kRectangle, CRect(20, 0, 30, 10)));
    m_doc->m_selectedObjects[kWindow] = b;
    EXPECT_EQ(m_doc->GetSelectedObject(kWindow), b);
    // A window number of 2000 gives null and, as the next check shows, does not change the current
    // window.
    EXPECT_EQ(m_doc->GetSelectedObject(2000), nullptr);
    EXPECT_EQ(m_doc->m_currentWindow, kWindow);
    // Here the two kinds of selection differ: the window names a, while only b carries the flag.
    // Argument 0 deletes the named object, argument 1 the flagged ones, so the window is empty
    // after both calls.
    m_doc->m_selectedObjects[kWindow] = a;
    m_doc->DeleteSelection(0);
    EXPECT_EQ(m_doc->m_selectedObjects[kWindow], nullptr);
    EXPECT_EQ(m_doc->GetSelectedObject(kWindow), nullptr);
    m_doc->m_selectedObjects[kWindow] = b;
    m_doc->DeleteSelection(1);
    EXPECT_TRUE(Objects(kWindow).empty());
    // A deleted object never stays the window's selection.
    EXPECT_EQ(m_doc->m_selectedObjects[kWindow], nullptr);
}

TEST_F(WindowOperationsTest, DeletingAWindowKeepsItsSize) {
    m_doc->SetWindowSize(kWindow, 200, 100);
    m_doc->SetWindowName(kWindow, "W12");
    m_doc->SetWindowExists(kWindow, 1);
    m_doc->m_selectedObjects[kWindow] = Put(kWindow, kRectangle, CRect(0, 0, 10, 10));
    m_doc->DeleteWindow(kWindow);
    EXPECT_TRUE(Objects(kWindow).empty());
    EXPECT_EQ(m_doc->WindowExists(kWindow), 0);
    EXPECT_EQ(m_doc->GetWindowName(kWindow), "");
    EXPECT_EQ(m_doc->GetWindowSize(kWindow).cx, 200);
    // The object was deleted with the window, so the pointer has to be cleared too or it would
    // refer to freed memory.
    EXPECT_EQ(m_doc->m_selectedObjects[kWindow], nullptr);
}

struct FrameCase {
    bool attribute;
    WORD code;
    BYTE filled;
    WORD width;
    int expectFilled;
    WORD back;
};

TEST_F(WindowOperationsTest, WindowFrameStyleComesFromTheFirstAttributeObject) {
    // The expected width is twice the style code: 2 gives 4, 3 gives 6 and 8 gives 16. Code 9
    // gives 0, as code 0 does, and a window without an attribute object gets 4. An unfilled frame
    // reports back colour 128 whatever the object stores.
    const FrameCase cases[] = {
        {false, 0, 0, 4, 0, 128}, {true, 0, 0, 0, 0, 128}, {true, 2, 0, 4, 0, 128},
        {true, 3, 1, 6, 1, 60},   {true, 8, 1, 16, 1, 60}, {true, 9, 0, 0, 0, 128},
    };
    for (const FrameCase& c : cases) {
        CKDDoc doc;
        // GetWindowFrameStyle takes no window number, so the new document needs its current window
        // set first.
        doc.GetSelectedObject(kWindow);
        if (c.attribute) {
            auto* attribute = new CPartObject;
            attribute->m_type = kWindowAttribute;
            attribute->m_style = c.code;
            attribute->m_filled = c.filled;
            attribute->m_fillColor = 60;
            attribute->m_penColor = 61;
            attribute->m_fillPattern = 3;
            attribute->m_backColor = 62;
            doc.m_windowObjects[kWindow].AddTail(attribute);
        }
        WORD width, frameColor, backColor, patternColor;
        int filled;
        BYTE pattern;
        doc.GetWindowFrameStyle(width, filled, pattern, frameColor, backColor, patternColor);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(filled, c.expectFilled);
        EXPECT_EQ(backColor, c.back);
        // The frame colour comes from the attribute object even when it is unfilled. Pattern and
        // pattern colour are read from it only when it is filled; otherwise they are 0 and 211.
        EXPECT_EQ(frameColor, c.attribute ? 61 : 134);
        EXPECT_EQ(pattern, c.expectFilled ? 3 : 0);
        EXPECT_EQ(patternColor, c.expectFilled ? 62 : 211);
    }
}

TEST_F(WindowOperationsTest, GroupNumbersAndPinnedGroups) {
    EXPECT_EQ(m_doc->GetFreeGroupNo(), 0);
    for (DWORD g : {0u, 1u, 3u}) {
        CBaseObject* object = Put(kWindow, kRectangle, CRect(0, 0, 10, 10));
        object->m_grouped = 1;
        object->m_groupNo = g;
    }
    Put(kWindow, kRectangle, CRect(0, 0, 10, 10))->m_groupNo = 2;  // not grouped: does not count
    // Groups 0, 1 and 3 are in use. The last object carries number 2 but is not grouped, so 2 is
    // the lowest free number.
    EXPECT_EQ(m_doc->GetFreeGroupNo(), 2);
    EXPECT_FALSE(m_doc->IsGroupPinned(3));
    // The third object put in is the one of group 3. One pinned member is enough to pin the group.
    Objects(kWindow)[2]->m_pinned = 1;
    EXPECT_TRUE(m_doc->IsGroupPinned(3));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowOperationsTest, MultiMoveLeavesBlockedAndPinnedObjectsBehind) {
    CBaseObject* a = Selected(Put(kWindow, kRectangle, CRect(10, 10, 50, 50)));
    // Its right edge would go from 630 to 650, past the window width of 640, so this object alone
    // must stay while the others move.
    CBaseObject* edge = Selected(Put(kWindow, kRectangle, CRect(580, 10, 630, 50)));
    CBaseObject* pinned = Selected(Put(kWindow, kRectangle, CRect(100, 10, 150, 50)));
    pinned->m_pinned = 1;
    CBaseObject* member = Selected(Put(kWindow, kRectangle, CRect(200, 10, 250, 50)));
    member->m_grouped = 1;
    member->m_groupNo = 4;
    // The group's box is stored in the member itself and has to move with it, or later operations
    // on the group would use the old place.
    member->m_groupRect = CRect(200, 10, 300, 60);
    CBaseObject* inPinnedGroup = Selected(Put(kWindow, kRectangle, CRect(300, 10, 350, 50)));
    inPinnedGroup->m_grouped = 1;
    inPinnedGroup->m_groupNo = 5;
    // The pinned member of group 5 is not selected. It still holds back the selected member,
    // because the whole group counts as pinned.
    Put(kWindow, kRectangle, CRect(0, 300, 10, 310))->m_groupNo = 5;
    Objects(kWindow).back()->m_pinned = 1;
    CBaseObject* unselected = Put(kWindow, kRectangle, CRect(400, 10, 450, 50));

    // With the second argument 1 the rectangle is an offset, not a target: here right and bottom
    // carry 20 across and 5 down.
    RECT offset{0, 0, 20, 5};
    EXPECT_NE(m_doc->MoveSelectedObjects(&offset, 1, 1), 0);
    EXPECT_EQ(a->m_rect, CRect(30, 15, 70, 55));
    EXPECT_EQ(edge->m_rect, CRect(580, 10, 630, 50));
    EXPECT_EQ(pinned->m_rect, CRect(100, 10, 150, 50));
    EXPECT_EQ(member->m_rect, CRect(220, 15, 270, 55));
    EXPECT_EQ(member->m_groupRect, CRect(220, 15, 320, 65));
    EXPECT_EQ(inPinnedGroup->m_rect, CRect(300, 10, 350, 50));
    EXPECT_EQ(unselected->m_rect, CRect(400, 10, 450, 50));
    EXPECT_EQ(m_doc->m_undo.m_undoAvailable[kWindow], 1);

    // At zoom 2 the offset is in screen pixels.
    g_context.m_zoom = 2;
    // 20 by 10 screen pixels are 10 by 5 panel pixels, so a goes from left 30 to 40 and from top
    // 15 to 20.
    RECT screenOffset{0, 0, 20, 10};
    m_doc->MoveSelectedObjects(&screenOffset, 1, 0);
    EXPECT_EQ(a->m_rect, CRect(40, 20, 80, 60));
    EXPECT_EQ(member->m_groupRect, CRect(230, 20, 330, 70));
}

TEST_F(WindowOperationsTest, AtZoomTwoPartsAndDrawingsStayInsideTheWindowAlike) {
    // 640 x 480 window; the offsets are in screen pixels, 2 for each panel pixel.
    g_context.m_zoom = 2;
    CBaseObject* lamp = Selected(Put(kWindow, kBitLamp, CRect(580, 10, 630, 50)));
    CBaseObject* box = Selected(Put(kWindow, kRectangle, CRect(580, 100, 630, 140)));
    // 40 screen pixels are 20 panel pixels, which would put the right edges at 650.
    RECT offset{0, 0, 40, 0};
    m_doc->MoveSelectedObjects(&offset, 1, 1);
    EXPECT_EQ(lamp->m_rect, CRect(580, 10, 630, 50)) << "a part refuses to leave the window";
    EXPECT_EQ(box->m_rect, CRect(580, 100, 630, 140));
    // 10 panel pixels bring the right edges to exactly 640, and this is allowed: a moved object
    // may touch the window's edge. Paste is stricter, as its own test shows.
    RECT inside{0, 0, 20, 0};
    m_doc->MoveSelectedObjects(&inside, 1, 1);
    EXPECT_EQ(lamp->m_rect, CRect(590, 10, 640, 50));
    EXPECT_EQ(box->m_rect, CRect(590, 100, 640, 140));

    // Left-aligned with a reference near the right edge, both would reach past it.
    lamp->m_selected = box->m_selected = 0;
    CBaseObject* part = Selected(Put(kWindow, kBitLamp, CRect(0, 200, 100, 240)));
    CBaseObject* drawing = Selected(Put(kWindow, kRectangle, CRect(0, 250, 100, 290)));
    CBaseObject* reference = Selected(Put(kWindow, kRectangle, CRect(600, 300, 640, 340)));
    // The dominant object is the reference that the other selected objects are aligned to.
    reference->m_dominant = 1;
    // Mode 0 would put the left edges at 600 and the right edges of these 100 wide objects at 700,
    // so both stay where they are. Mode 2 lines up the right edges at 640, which gives a left edge
    // of 540 and fits.
    m_doc->AlignSelection(0);
    EXPECT_EQ(part->m_rect, CRect(0, 200, 100, 240));
    EXPECT_EQ(drawing->m_rect, CRect(0, 250, 100, 290));
    m_doc->AlignSelection(2);
    EXPECT_EQ(part->m_rect, CRect(540, 200, 640, 240));
    EXPECT_EQ(drawing->m_rect, CRect(540, 250, 640, 290));
}

TEST_F(WindowOperationsTest, SingleMoveMarksModifiedOnlyWhenTheRectangleChanged) {
    CBaseObject* object = Put(kWindow, kRectangle, CRect(10, 10, 50, 50));
    m_doc->m_selectedObjects[kWindow] = object;
    m_doc->SetModifiedFlag(FALSE);
    // With the second argument 0 the rectangle is the new position itself, not an offset, and it
    // goes to the object named in m_selectedObjects; no m_selected flag is needed.
    RECT same{10, 10, 50, 50};
    // An unchanged rectangle still returns nonzero, so the return value does not tell whether
    // anything moved. The modified flag does.
    EXPECT_NE(m_doc->MoveSelectedObjects(&same, 0, 1), 0);
    EXPECT_FALSE(m_doc->IsModified());
    RECT moved{20, 30, 60, 70};
    m_doc->MoveSelectedObjects(&moved, 0, 1);
    EXPECT_EQ(object->m_rect, CRect(20, 30, 60, 70));
    EXPECT_TRUE(m_doc->IsModified());
    object->m_pinned = 1;
    RECT again{0, 0, 40, 40};
    m_doc->MoveSelectedObjects(&again, 0, 1);
    EXPECT_EQ(object->m_rect, CRect(20, 30, 60, 70));
}

TEST_F(WindowOperationsTest, FontSizeRefitsTheSelectedText) {
    CBaseObject* text = Put(kWindow, kText, CRect(10, 10, 26, 26));
    text->m_stateText[0] = "AB";
    text->m_fontSize[0] = 1;
    text->m_textPos[0] = POINT{10, 10};
    m_doc->m_selectedObjects[kWindow] = text;
    g_context.m_currentState = 3;  // texts use state 0 whatever the state shown
    m_doc->SetSelectedFontSize(3);
    EXPECT_EQ(text->m_fontSize[0], 3);
    // At size 1 the two letters take 16 by 16, the box 10 to 26. At size 3 they take 32 by 32, and
    // with the top left corner kept at (10, 10) the right and bottom edges become 42.
    EXPECT_EQ(text->m_rect, CRect(10, 10, 42, 42));
    EXPECT_EQ(m_doc->m_undo.m_undoAvailable[kWindow], 1);
}

TEST_F(WindowOperationsTest, AlignTextSetsTheCodeOrMovesTheTexts) {
    CBaseObject* lamp = Put(kWindow, kBitLamp, CRect(10, 10, 110, 50));
    lamp->m_stateText[0] = "AB";
    lamp->m_fontSize[0] = 1;  // 16 x 16 panel pixels
    lamp->m_textPos[0] = POINT{20, 20};
    m_doc->m_selectedObjects[kWindow] = lamp;

    // With the second argument 0 only the alignment code is set. The result is 1 when the code
    // changed and 0 when the same code is set again.
    EXPECT_EQ(m_doc->AlignText(2, 0, 0), 1);
    EXPECT_EQ(lamp->GetTextAlign(0), 2);
    EXPECT_EQ(m_doc->AlignText(2, 0, 0), 0);

    struct Case {
        int zoom;
        BYTE mode;
        POINT expected;
    };
    // The lamp is 100 by 40 with its corner at (10, 10). Mode 2 gives x = 110 - 16 = 94; mode 1
    // gives x = 10 + (100 - 16) / 2 = 52 and y = 10 + (40 - 16) / 2 = 22. Modes 0 and 2 leave y
    // alone, and the rows share one lamp, so the rows after mode 1 expect 22 instead of 20. Their
    // order matters.
    const Case cases[] = {
        {1, 0, {10, 20}}, {1, 2, {94, 20}}, {1, 1, {52, 22}},
        // At zoom 2 the right end still meets the right edge: the position is kept in panel pixels.
        {2, 2, {94, 22}}, {2, 0, {10, 22}},
    };
    for (const Case& c : cases) {
        g_context.m_zoom = c.zoom;
        m_doc->AlignText(c.mode, 1, 0);
        EXPECT_EQ(lamp->m_textPos[0].x, c.expected.x) << int(c.mode) << " at zoom " << c.zoom;
        EXPECT_EQ(lamp->m_textPos[0].y, c.expected.y) << int(c.mode) << " at zoom " << c.zoom;
    }

    // Text objects of the selection take the alignment code.
    g_context.m_zoom = 1;
    CBaseObject* text = Selected(Put(kWindow, kText, CRect(10, 100, 26, 116)));
    text->m_stateText[0] = "AB";
    lamp->m_selected = 1;
    // The lamp is still the object the window names; the last argument 1 makes the call go over
    // the flagged objects, and so it reaches the text. A text gets the code even though the second
    // argument asks for a move.
    m_doc->AlignText(1, 1, 1);
    EXPECT_EQ(text->GetTextAlign(0), 1);
}

TEST_F(WindowOperationsTest, LayersMoveTheSelectedObjectAlongTheList) {
    CBaseObject* a = Put(kWindow, kRectangle, CRect(1, 0, 10, 10));
    CBaseObject* b = Put(kWindow, kRectangle, CRect(2, 0, 10, 10));
    CBaseObject* c = Put(kWindow, kRectangle, CRect(3, 0, 10, 10));
    using Move = BOOL (CKDDoc::*)();
    struct Case {
        CBaseObject* selected;
        Move move;
        BOOL result;
        std::vector<LONG> order;
    };
    // The rows run on one window, so each starts from the order the row before it left. The end of
    // the list is the top layer: "previous" moves an object towards the end and "next" towards the
    // front. From 2, 1, 3 moving c to the next layer therefore gives 2, 3, 1. The first four rows
    // ask for moves past an end, and the last has no selection; these return FALSE.
    const Case cases[] = {
        {c, &CKDDoc::MoveToTopLayer, FALSE, {1, 2, 3}},      {a, &CKDDoc::MoveToBottomLayer, FALSE, {1, 2, 3}},
        {c, &CKDDoc::MoveToPreviousLayer, FALSE, {1, 2, 3}}, {a, &CKDDoc::MoveToNextLayer, FALSE, {1, 2, 3}},
        {a, &CKDDoc::MoveToTopLayer, TRUE, {2, 3, 1}},       {a, &CKDDoc::MoveToBottomLayer, TRUE, {1, 2, 3}},
        {a, &CKDDoc::MoveToPreviousLayer, TRUE, {2, 1, 3}},  {c, &CKDDoc::MoveToNextLayer, TRUE, {2, 3, 1}},
        {nullptr, &CKDDoc::MoveToTopLayer, FALSE, {2, 3, 1}},
    };
    for (const Case& test : cases) {
        m_doc->m_selectedObjects[kWindow] = test.selected;
        // Steps pile up from row to row, so a flag saying that undo is available would stay set
        // after the first move. Comparing the depth before and after shows whether this row
        // recorded one.
        const int depth = m_doc->m_undo.m_undoDepth[kWindow];
        m_doc->SetModifiedFlag(FALSE);
        EXPECT_EQ((m_doc.get()->*test.move)(), test.result);
        EXPECT_EQ(LeftsOf(kWindow), test.order);
        // Only a move records a step and marks the project modified.
        EXPECT_EQ(m_doc->m_undo.m_undoDepth[kWindow] > depth, test.result == TRUE);
        EXPECT_EQ(m_doc->IsModified() != FALSE, test.result == TRUE);
    }
    (void)b;
}

TEST_F(WindowOperationsTest, AlignLeavesTheReferenceGroupInPlace) {
    CBaseObject* reference = Selected(Put(kWindow, kRectangle, CRect(100, 10, 150, 40)));
    reference->m_grouped = 1;
    reference->m_groupNo = 1;
    // Each member of a group stores the box of the whole group, 150 wide and 80 high here.
    // Aligning uses this box and not the reference's own rectangle.
    reference->m_groupRect = CRect(100, 10, 250, 90);
    reference->m_dominant = 1;
    CBaseObject* mate = Selected(Put(kWindow, kRectangle, CRect(200, 60, 250, 90)));
    mate->m_grouped = 1;
    mate->m_groupNo = 1;
    mate->m_groupRect = reference->m_groupRect;
    CBaseObject* other = Selected(Put(kWindow, kRectangle, CRect(300, 100, 340, 120)));
    CBaseObject* pinned = Selected(Put(kWindow, kRectangle, CRect(400, 100, 440, 120)));
    pinned->m_pinned = 1;

    struct Case {
        BYTE mode;
        CRect expected;
    };
    // The group's box runs from 100 to 250 and from 10 to 90. Mode 1 centres on x = 175, so the 40
    // wide object goes to 155; mode 4 centres on y = 50, so the 20 high one goes to 40. Had the
    // reference's own rectangle counted, mode 2 would end at 150 instead of 250. The rows build on
    // each other: x stays at 210 once mode 2 has run.
    const Case cases[] = {
        {0, {100, 100, 140, 120}}, {1, {155, 100, 195, 120}}, {2, {210, 100, 250, 120}},
        {3, {210, 10, 250, 30}},   {4, {210, 40, 250, 60}},   {5, {210, 70, 250, 90}},
    };
    for (const Case& c : cases) {
        m_doc->AlignSelection(c.mode);
        EXPECT_EQ(other->m_rect, c.expected) << int(c.mode);
    }
    EXPECT_EQ(reference->m_rect, CRect(100, 10, 150, 40));
    // The mate is selected too, but it belongs to the reference's group and so must not be aligned
    // to it.
    EXPECT_EQ(mate->m_rect, CRect(200, 60, 250, 90));
    EXPECT_EQ(pinned->m_rect, CRect(400, 100, 440, 120));

    // Same size: the reference group's box gives the size; grouped objects keep theirs.
    m_doc->MakeSameSize(0);
    // Mode 0 takes over the width only: 210 + 150 = 360, with the height still 20.
    EXPECT_EQ(other->m_rect, CRect(210, 70, 360, 90));
    m_doc->MakeSameSize(2);
    EXPECT_EQ(other->m_rect, CRect(210, 70, 360, 150));
    EXPECT_EQ(mate->m_rect, CRect(200, 60, 250, 90));
    // Pinning keeps an object from moving, not from being resized. Its corner stays and it takes
    // the group's 150 by 80, so it ends at 550 and 180.
    EXPECT_EQ(pinned->m_rect, CRect(400, 100, 550, 180));
}

struct TurnCase {
    BYTE type;
    CRect rect;
    BYTE style;
    BYTE kind;
    CRect expectedRect;
    BYTE expectedStyle;
    bool recorded;
};

TEST_F(WindowOperationsTest, FlipAndRotate) {
    // Kind 1 flips, 2 mirrors and 3 rotates. Apart from polygons, a rotation keeps the top left
    // corner and swaps width and height. The first row would reach x = 600 + 100 = 700 and the
    // second y = 400 + 100 = 500 in a 480 high window, so both are refused. The arcs have square
    // boxes, so only their style changes.
    const TurnCase cases[] = {
        // Rotation that would leave the 640-wide window changes nothing.
        {kRectangle, {600, 0, 640, 100}, 0, 3, {600, 0, 640, 100}, 0, false},
        {kRectangle, {0, 400, 100, 440}, 0, 3, {0, 400, 100, 440}, 0, false},
        {kRectangle, {540, 0, 640, 40}, 0, 3, {540, 0, 580, 100}, 0, true},
        {kRectangle, {0, 0, 100, 40}, 0, 3, {0, 0, 40, 100}, 0, true},
        // A flat line flipped keeps its direction.
        {kLine, {10, 10, 110, 10}, 0, 1, {10, 10, 110, 10}, 0, true},
        {kLine, {10, 10, 110, 60}, 0, 1, {10, 10, 110, 60}, 3, true},
        {kLine, {10, 10, 110, 60}, 2, 3, {10, 10, 60, 110}, 1, true},
        {kArc, {10, 10, 50, 50}, 0, 2, {10, 10, 50, 50}, 2, true},
        {kArc, {10, 10, 50, 50}, 1, 1, {10, 10, 50, 50}, 2, true},
        {kArc, {10, 10, 50, 50}, 2, 3, {10, 10, 50, 50}, 1, true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " kind " << int(c.kind));
        CKDDoc doc;
        // A document made here has not been through the fixture's SetUp, so its current window has
        // to be set before the turn.
        doc.GetSelectedObject(kWindow);
        auto* object = new CDrawObject;
        object->m_type = c.type;
        object->m_rect = c.rect;
        object->m_drawStyle = c.style;
        doc.m_windowObjects[kWindow].AddTail(object);
        doc.m_selectedObjects[kWindow] = object;
        doc.SetModifiedFlag(FALSE);
        doc.FlipRotateSelection(c.kind, 0);
        EXPECT_EQ(object->m_rect, c.expectedRect);
        EXPECT_EQ(object->m_drawStyle, c.expectedStyle);
        // A refused turn must leave no step behind, or undo would have an entry that changes
        // nothing. The flat line counts as turned although it looks the same afterwards.
        EXPECT_EQ(doc.m_undo.m_undoAvailable[kWindow], c.recorded ? 1 : 0);
        // A turn that happened must be saved; a refused one leaves the flag.
        EXPECT_EQ(doc.IsModified() != FALSE, c.recorded);
    }
}

// Every operation that changes a window marks the project modified; Paste
// leaves that to its caller.
TEST_F(WindowOperationsTest, ChangingOperationsMarkTheProjectModified) {
    // The lambdas capture nothing, so they convert to plain function pointers and receive the
    // document as an argument. Each one needs something it can really change in the scene built
    // below.
    const struct {
        const char* name;
        void (*run)(CKDDoc&);
        bool modified;
    } cases[] = {
        {"delete selection", [](CKDDoc& d) { d.DeleteSelection(1); }, true},
        {"delete window", [](CKDDoc& d) { d.DeleteWindow(kWindow); }, true},
        {"font size", [](CKDDoc& d) { d.SetSelectedFontSize(2); }, true},
        {"text alignment", [](CKDDoc& d) { d.AlignText(2, 0, 0); }, true},
        {"move texts", [](CKDDoc& d) { d.AlignText(1, 1, 1); }, true},
        {"multi move", [](CKDDoc& d) { RECT r{0, 0, 5, 5}; d.MoveSelectedObjects(&r, 1, 1); }, true},
        {"align", [](CKDDoc& d) { d.AlignSelection(0); }, true},
        {"same size", [](CKDDoc& d) { d.MakeSameSize(2); }, true},
        {"flip", [](CKDDoc& d) { d.FlipRotateSelection(1, 0); }, true},
        {"mirror", [](CKDDoc& d) { d.FlipRotateSelection(2, 0); }, true},
        {"rotate", [](CKDDoc& d) { d.FlipRotateSelection(3, 0); }, true},
        {"paste", [](CKDDoc& d) { d.CopySelection(0, 0, 0, 0); d.PasteObjects(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Two objects serve all the rows. The text is both flagged and named by the window, so
        // operations on one object and on several find it. It differs from the reference in left
        // edge and height, which gives aligning and same size something to do.
        CBaseObject* reference = Selected(Put(kWindow, kRectangle, CRect(100, 100, 150, 140)));
        reference->m_dominant = 1;
        CBaseObject* other = Selected(Put(kWindow, kText, CRect(200, 100, 240, 120)));
        other->m_stateText[0] = "AB";
        m_doc->m_selectedObjects[kWindow] = other;
        m_doc->SetModifiedFlag(FALSE);
        c.run(*m_doc);
        EXPECT_EQ(m_doc->IsModified() != FALSE, c.modified);
        TearDown();
    }
    SetUp();
}

TEST_F(WindowOperationsTest, TurnedPolygonKeepsItsVerticesInItsBox) {
    CBaseObject* polygon = Put(kWindow, kPolygon, CRect(100, 100, 160, 120));
    for (POINT p : {POINT{100, 100}, POINT{160, 100}, POINT{130, 120}})
        polygon->m_points.AddTail(new CPointObject(p.x, p.y));
    m_doc->m_selectedObjects[kWindow] = polygon;
    m_doc->FlipRotateSelection(1, 0);
    std::vector<POINT> points;
    for (POSITION pos = polygon->m_points.GetHeadPosition(); pos;) {
        auto* p = static_cast<CPointObject*>(polygon->m_points.GetNext(pos));
        points.push_back(POINT{p->x, p->y});
    }
    // The flip mirrors y within the box from 100 to 120: 100 becomes 120 and 120 becomes 100. The
    // vertices keep their order in the list, so index 2 is still the third point.
    EXPECT_EQ(points[0].y, 120);
    EXPECT_EQ(points[2].y, 100);
    m_doc->FlipRotateSelection(3, 0);
    // Rotated about the centre (130, 110): the box turns upright.
    EXPECT_EQ(polygon->m_rect, CRect(120, 80, 140, 140));

    // A rotation whose vertices would reach above the window is refused.
    CBaseObject* flat = Put(kWindow, kPolygon, CRect(0, 0, 100, 10));
    flat->m_points.AddTail(new CPointObject(0, 0));
    flat->m_points.AddTail(new CPointObject(100, 10));
    m_doc->m_selectedObjects[kWindow] = flat;
    m_doc->FlipRotateSelection(3, 0);
    EXPECT_EQ(flat->m_rect, CRect(0, 0, 100, 10));
}

TEST_F(WindowOperationsTest, CopyMovesTheSelectionToTheTopLeftCorner) {
    Selected(Put(kWindow, kRectangle, CRect(100, 50, 150, 80)));
    CBaseObject* lamp = Selected(Put(kWindow, kBitLamp, CRect(120, 90, 170, 130)));
    lamp->m_grouped = 1;
    lamp->m_groupRect = CRect(120, 90, 170, 130);
    // A window attribute is not copied even when selected, and the rectangle after it is not
    // selected, which leaves two objects for the buffer.
    Selected(Put(kWindow, kWindowAttribute, CRect(0, 0, 10, 10)));
    Put(kWindow, kRectangle, CRect(300, 300, 310, 310));
    m_doc->SetBitmapLibName("Pumps", 3);

    for (int zoom : {1, 2}) {
        g_context.m_zoom = zoom;
        // The corners are in screen pixels, so they grow with the zoom, while the copies are kept
        // in panel pixels. The result is the same at both zooms: shifted by 100 and 50, the lamp's
        // corner goes from (120, 90) to (20, 40).
        m_doc->CopySelection(100 * zoom, 50 * zoom, 170 * zoom, 130 * zoom);
        // Still two on the second pass, so a copy replaces the old contents of the buffer instead
        // of adding to them.
        ASSERT_EQ(m_doc->GetCopyBufferCount(), 2);
        auto* first = static_cast<CBaseObject*>(g_context.m_copyBuffer.GetHead());
        auto* second = static_cast<CBaseObject*>(g_context.m_copyBuffer.GetTail());
        EXPECT_EQ(first->m_rect, CRect(0, 0, 50, 30)) << "zoom " << zoom;
        EXPECT_EQ(second->m_rect, CRect(20, 40, 70, 80)) << "zoom " << zoom;
        EXPECT_EQ(second->m_groupRect, CRect(20, 40, 70, 80)) << "zoom " << zoom;
        EXPECT_EQ(g_context.m_copyBitmapLibNames[3], "Pumps");
    }
}

TEST_F(WindowOperationsTest, PasteSkipsObjectsAtTheSmallerWindowsEdge) {
    struct Case {
        CRect rect;
        bool pasted;
    };
    // In a 320 by 240 window right must stay below 320 and bottom below 240: 319 and 239 pass,
    // while 320 or 240 is already refused.
    const Case cases[] = {
        {{0, 0, 50, 30}, true},     {{200, 100, 319, 239}, true}, {{200, 100, 320, 200}, false},
        {{10, 200, 60, 240}, false}, {{400, 10, 450, 40}, false},
    };
    for (const Case& c : cases) Selected(Put(kWindow, kRectangle, c.rect));
    m_doc->CopySelection(0, 0, 640, 480);
    m_doc->SetWindowSize(20, 320, 240);
    Put(20, kRectangle, CRect(0, 0, 5, 5));
    // Makes window 20 current, since PasteObjects puts the objects into the current window.
    m_doc->GetSelectedObject(20);
    m_doc->PasteObjects();
    Rects expected{CRect(0, 0, 5, 5)};
    for (const Case& c : cases)
        if (c.pasted) expected.push_back(c.rect);
    EXPECT_EQ(RectsOf(20), expected);
    const auto objects = Objects(20);
    // The rectangle already in the window holds id 0, so the pasted ones get the next free
    // numbers, 1 and 2, and no id occurs twice.
    EXPECT_EQ(objects[1]->m_objectId, 1u);
    EXPECT_EQ(objects[2]->m_objectId, 2u);
    EXPECT_EQ(objects[2]->m_selected, 1u);
}

TEST_F(WindowOperationsTest, PasteGivesEachSourceGroupOneNewNumber) {
    for (DWORD g : {7u, 7u, 9u}) {
        CBaseObject* object = Selected(Put(kWindow, kRectangle, CRect(0, 0, 10, 10)));
        object->m_grouped = 1;
        object->m_groupNo = g;
    }
    m_doc->CopySelection(0, 0, 10, 10);
    m_doc->PasteObjects();
    const auto objects = Objects(kWindow);
    ASSERT_EQ(objects.size(), 6u);
    // Groups 7 and 9 are in use in this window, so the copies need other numbers. The first source
    // group gets the lowest free one, 0, for both of its members, and the second gets 1.
    EXPECT_EQ(objects[3]->m_groupNo, 0u);
    EXPECT_EQ(objects[4]->m_groupNo, 0u);
    EXPECT_EQ(objects[5]->m_groupNo, 1u);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowOperationsTest, PasteIntoAWindowOfTwoHundredFiftySixGroupsUngroups) {
    CBaseObject* source = Selected(Put(11, kRectangle, CRect(0, 0, 10, 10)));
    source->m_grouped = 1;
    source->m_groupNo = 3;
    m_doc->GetSelectedObject(11);
    m_doc->CopySelection(0, 0, 10, 10);
    // Numbers 0 to 255 are now all taken, so the pasted group finds none free.
    for (DWORD g = 0; g < 256; ++g) {
        CBaseObject* object = Put(kWindow, kRectangle, CRect(20, 20, 30, 30));
        object->m_grouped = 1;
        object->m_groupNo = g;
    }
    m_doc->GetSelectedObject(kWindow);
    m_doc->PasteObjects();
    // The shortage is reported once, and the object is still pasted, only without its group: 256
    // objects and one more make 257.
    EXPECT_EQ(m_messages, std::vector<int>{-10});
    EXPECT_EQ(Objects(kWindow).back()->m_grouped, 0u);
    EXPECT_EQ(Objects(kWindow).size(), 257u);
}

TEST_F(WindowOperationsTest, PasteFindsLibrariesByName) {
    CBaseObject* bitmap = Selected(Put(kWindow, kBitmap, CRect(0, 0, 10, 10)));
    bitmap->m_bitmapLib = 2;
    auto* lamp = static_cast<CPartObject*>(Selected(Put(kWindow, kBitLamp, CRect(0, 0, 10, 10))));
    lamp->m_shapeLib = 4;
    lamp->m_bitmapLib = 5;
    CBaseObject* builtin = Selected(Put(kWindow, kBitLamp, CRect(0, 0, 10, 10)));
    static_cast<CPartObject*>(builtin)->m_shapeLib = 81;
    m_doc->SetBitmapLibName("Pumps", 2);
    m_doc->SetBitmapLibName("Valves", 5);
    m_doc->SetShapeLibName("Buttons", 4);
    // The library names go into the copy buffer along with the objects, so they have to be set
    // before this call.
    m_doc->CopySelection(0, 0, 10, 10);

    // The copy buffer belongs to the shared context and not to a document, so a second project can
    // paste from it. The numbers there differ, and the names connect the two.
    CKDDoc other;
    other.SetBitmapLibName("PUMPS", 0);
    other.SetShapeLibName("Buttons", 7);
    other.GetSelectedObject(kWindow);
    other.PasteObjects();
    std::vector<CBaseObject*> pasted;
    for (POSITION pos = other.m_windowObjects[kWindow].GetHeadPosition(); pos;)
        pasted.push_back(static_cast<CBaseObject*>(other.m_windowObjects[kWindow].GetNext(pos)));
    ASSERT_EQ(pasted.size(), 3u);
    // "Pumps" was number 2 and is found as "PUMPS" at 0, so upper and lower case do not matter.
    EXPECT_EQ(pasted[0]->m_bitmapLib, 0);
    EXPECT_EQ(static_cast<CPartObject*>(pasted[1])->m_shapeLib, 7);
    EXPECT_EQ(pasted[1]->m_bitmapLib, CKDDoc::kNoLibrary);  // "Valves" is not attached there
    // Shape library 81 has no name in either project. Its number is kept as it is instead of being
    // looked up.
    EXPECT_EQ(static_cast<CPartObject*>(pasted[2])->m_shapeLib, 81);
}

}  // namespace
}  // namespace doctest
