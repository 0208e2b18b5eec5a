// The Edit menu's object commands on a real project in the view: nudges at
// the window's edge and with pinned objects, group and ungroup, paste into a
// smaller window, select next and select all, the enabling rules, and Undo
// and Redo of every command that records a step, compared byte for byte
// with the project file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/ui/paintdc.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

using doctest::Save;

// Sends Edit menu commands to a real view on a project and checks the objects, the tracker, the
// enabled state and the undo record. A test puts objects into a window, opens it, selects with
// Select (one object) or Mark (a multi-selection) and then routes command ids through Command and
// Enabled. Objects lists the window's own attribute object first, so the objects put there start
// at index 1. Undo and Redo are judged by saving the project before and after and comparing the
// bytes. Tests fetch objects from the list again after an Undo instead of relying on earlier
// pointers.
class EditCommandTest : public ViewTest {
protected:
    // Goes straight to the view's command handler without asking whether the command is enabled,
    // so a test that cares must call Enabled itself.
    void Command(UINT id) { m_view->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }
    bool Enabled(UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        // Starts out as disabled, so a command whose update handler does not answer counts as
        // disabled too.
        ui.m_enabled = FALSE;
        m_view->OnCmdMsg(id, int(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui.m_enabled != FALSE;
    }
    // The objects marked as a multi-selection whose top-most one leads, as
    // a rubber band leaves them, painted once.
    void Mark(const std::vector<CBaseObject*>& objects) {
        // Earlier marks are wiped first, so that the selection is exactly the list given. This
        // helper works on window 10 alone.
        for (CBaseObject* o : Objects(10)) o->m_selected = 0;
        for (CBaseObject* o : objects) o->m_selected = 1;
        m_view->m_edit.m_bMultiSelect = 1;
        m_view->SetDominantObject(1);
        // Taken after the marks are set, as the bounds are those of the marked objects.
        const CRect bounds = m_view->GetSelectionBounds();
        CClientDC dc(m_view);
        // The tracker is set in the window's logical coordinates, so the DC has to be prepared for
        // the view before SetRect uses it.
        m_view->PrepareClientDC(&dc);
        m_view->m_edit.SetRect(&dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        Paint();
    }
    void Select(CBaseObject* object) {
        m_view->SelectObject(object, 0);
        Paint();
    }
    // Looks at window 10 only: the undo record is kept per window.
    bool CanUndo() const { return m_doc->m_undo.m_undoAvailable[10] != 0; }
};

TEST_F(EditCommandTest, NudgeAtTheEdgeIsRefusedWhole) {
    // The right side at 639 is the last column of the window, so one more step to the right would
    // leave it.
    CBaseObject* edge = Put(10, hmi::kRectangle, CRect(600, 100, 639, 150), 0);
    CBaseObject* inner = Put(10, hmi::kRectangle, CRect(300, 100, 400, 150), 1);
    Open();
    Select(edge);
    const CRect tracker = Tracker();
    Command(CKDView::kNudgeRightCommand);
    EXPECT_EQ(edge->m_rect, CRect(600, 100, 639, 150));
    EXPECT_EQ(Tracker(), tracker);
    // A refused nudge records no step, so Undo has nothing to offer yet.
    EXPECT_FALSE(CanUndo());
    Command(CKDView::kNudgeLeftCommand);
    EXPECT_EQ(edge->m_rect, CRect(599, 100, 638, 150));
    EXPECT_TRUE(CanUndo());

    // The edge object refuses, so the whole selection stays.
    edge = Objects(10)[1];
    Mark({edge, inner});
    Command(CKDView::kNudgeRightCommand);
    // The edge object is at 638 after the nudge to the left, so the first step right fits and
    // moves both. The second would bring it to 640 and is refused for both, which leaves the inner
    // one at 301.
    Command(CKDView::kNudgeRightCommand);
    EXPECT_EQ(edge->m_rect, CRect(600, 100, 639, 150));
    EXPECT_EQ(inner->m_rect, CRect(301, 100, 401, 150));
    // Exactly as many steps as the 100 units above the objects, so both end flush with the top.
    for (UINT up = 0; up < 100; ++up) Command(CKDView::kNudgeUpCommand);
    EXPECT_EQ(inner->m_rect.top, 0);
    EXPECT_EQ(edge->m_rect.top, 0);
}

TEST_F(EditCommandTest, MultiNudgeLeavesPinnedObjectsAndSingleNudgeLeavesAPinnedOne) {
    CBaseObject* pinned = Put(10, hmi::kRectangle, CRect(100, 100, 150, 150), 0);
    CBaseObject* free = Put(10, hmi::kEllipse, CRect(200, 100, 250, 150), 0);
    pinned->m_pinned = 1;
    Open();
    Mark({pinned, free});
    Command(CKDView::kNudgeDownCommand);
    EXPECT_EQ(pinned->m_rect, CRect(100, 100, 150, 150));
    EXPECT_EQ(free->m_rect, CRect(200, 101, 250, 151));

    Command(CKDView::kUndoCommand);
    // The multi-selection must be dropped before the single case, or the nudge would take the path
    // for several objects again.
    m_view->ClearMultiSelection();
    pinned = Objects(10)[1];
    Select(pinned);
    // Empties the record left by the first half, so that CanUndo below speaks for the next nudge
    // alone.
    m_doc->m_undo.ClearWindow(10);
    Command(CKDView::kNudgeDownCommand);
    EXPECT_EQ(pinned->m_rect, CRect(100, 100, 150, 150));
    EXPECT_FALSE(CanUndo());
}

TEST_F(EditCommandTest, StateTextNudgeMovesOnlyTheTextWithoutAStep) {
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(100, 100, 200, 200), 0));
    lamp->m_hasText = 1;
    lamp->m_stateCount = 2;
    for (int s = 0; s < 2; ++s) {
        lamp->SetStateText("On", 1, s, 0, CRect(0, 0, 639, 479), FALSE);
        lamp->SetTextPos(110, 110, s, 0);
    }
    Open();
    Select(lamp);
    // In text mode the arrow commands act on the state's text and not on the object's frame.
    m_view->m_edit.m_tracker.m_bTextMode = 1;
    m_doc->SetModifiedFlag(FALSE);
    // Ties the text positions of the states together: one nudge takes both from 110 to 111, not
    // just the state being shown.
    g_context.m_sameTextPos = 1;
    Command(CKDView::kNudgeRightCommand);
    EXPECT_EQ(lamp->m_rect, CRect(100, 100, 200, 200));
    EXPECT_EQ(lamp->GetTextPos(0, 0, FALSE), CPoint(111, 110));
    EXPECT_EQ(lamp->GetTextPos(1, 0, FALSE), CPoint(111, 110));
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(m_doc->IsModified());
    // Global setting, put back by hand so that later tests do not inherit it.
    g_context.m_sameTextPos = 0;
}

TEST_F(EditCommandTest, GroupOfOneStillRecordsAStepAndGroupingUnpinsAndTakesTheLowestNumber) {
    CBaseObject* a = Put(10, hmi::kRectangle, CRect(100, 100, 150, 150), 0);
    CBaseObject* b = Put(10, hmi::kRectangle, CRect(200, 100, 250, 150), 1);
    Open();
    Mark({a});
    const std::string before = Save(*m_doc);
    Command(CKDView::kGroupCommand);
    EXPECT_TRUE(CanUndo());
    // One object makes no group, yet the command still records a step, and undoing it must give
    // back the same bytes.
    EXPECT_EQ(a->m_grouped, 0u);
    Command(CKDView::kUndoCommand);
    EXPECT_EQ(Save(*m_doc), before);

    // After the Undo both pointers are read from the list again before they are used.
    a = Objects(10)[1];
    b = Objects(10)[2];
    a->m_pinned = 1;
    Mark({a, b});
    EXPECT_TRUE(Enabled(CKDView::kGroupCommand));
    EXPECT_FALSE(Enabled(CKDView::kUngroupCommand));
    Command(CKDView::kGroupCommand);
    // Both members carry the group's common rectangle, the union of the two: left 100 from the
    // first, right 250 from the second. The pin set on the first is gone.
    for (CBaseObject* o : {a, b}) {
        EXPECT_EQ(o->m_grouped, 1u);
        EXPECT_EQ(o->m_groupNo, 0u);
        EXPECT_EQ(o->m_pinned, 0u);
        EXPECT_EQ(o->m_groupRect, CRect(100, 100, 250, 150));
    }
    Paint();
    EXPECT_TRUE(Enabled(CKDView::kUngroupCommand));
    EXPECT_FALSE(Enabled(CKDView::kSameBothCommand));
    Command(CKDView::kUngroupCommand);
    EXPECT_EQ(a->m_grouped, 0u);
    EXPECT_EQ(a->m_groupNo, 0u);  // the number stays
    Command(CKDView::kGroupCommand);
    EXPECT_EQ(a->m_groupNo, 0u);  // and is free again
}

TEST_F(EditCommandTest, PasteIntoASmallerWindowSkipsWhatDoesNotFit) {
    CBaseObject* near = Put(10, hmi::kRectangle, CRect(300, 200, 350, 250), 0);
    // Copied together, the pair starts at (300, 200). Moved to the origin, this one would lie at
    // (200, 200)-(300, 270), below the 240 lines of window 11, so it is left out.
    CBaseObject* far = Put(10, hmi::kRectangle, CRect(500, 400, 600, 470), 1);
    m_doc->SetWindowExists(11, 1);
    m_doc->SetWindowSize(11, 320, 240);
    Open();
    Mark({near, far});
    Command(CKDView::kCopyCommand);
    EXPECT_TRUE(Enabled(CKDView::kPasteCommand));
    // The first window is closed before the second opens, so the paste draws on what Copy kept and
    // not on the old view.
    m_frame.reset();
    Open(11);
    m_doc->SetModifiedFlag(FALSE);
    Command(CKDView::kPasteCommand);
    // Filtered by type, because the window's attribute object is in the list as well.
    std::vector<CBaseObject*> pasted;
    for (CBaseObject* o : Objects(11))
        if (o->m_type == hmi::kRectangle) pasted.push_back(o);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->m_rect, CRect(0, 0, 50, 50));
    EXPECT_EQ(pasted[0]->m_selected, 1u);
    // A paste leaves a multi-selection even when a single object came through, with the tracker
    // around that object.
    EXPECT_TRUE(m_view->m_edit.m_bMultiSelect);
    EXPECT_EQ(Tracker(), pasted[0]->GetHitRect());
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(EditCommandTest, SelectNextCyclesThroughOverlappingObjectsAndSelectAllSkipsTheAttributeObject) {
    CBaseObject* a = Put(10, hmi::kRectangle, CRect(100, 100, 200, 200), 0);
    CBaseObject* far = Put(10, hmi::kRectangle, CRect(400, 400, 450, 450), 1);
    CBaseObject* b = Put(10, hmi::kEllipse, CRect(150, 150, 250, 250), 0);
    CBaseObject* c = Put(10, hmi::kRectangle, CRect(120, 120, 180, 180), 2);
    Open();
    Select(a);
    EXPECT_TRUE(Enabled(CKDView::kSelectNextCommand));
    std::vector<CBaseObject*> seen;
    for (int i = 0; i < 4; ++i) {
        Command(CKDView::kSelectNextCommand);
        seen.push_back(m_view->GetSelectedObject());
    }
    // Starting from a, the command goes through the objects that overlap it and wraps round, so
    // the fourth step is back at b. The distant rectangle never comes up.
    EXPECT_EQ(seen, (std::vector<CBaseObject*>{b, c, a, b}));
    EXPECT_EQ(Tracker(), b->GetHitRect());

    Command(CKDView::kSelectAllCommand);
    EXPECT_TRUE(m_view->m_edit.m_bMultiSelect);
    for (CBaseObject* o : Objects(10)) EXPECT_EQ(o->m_selected, o->m_type != hmi::kWindowAttribute ? 1u : 0u);
    // Now the distant rectangle counts: its corner at 450 sets the right and bottom of the
    // tracker.
    EXPECT_EQ(Tracker(), CRect(100, 100, 450, 450));
    EXPECT_EQ(m_doc->m_currentTool, 0);
    (void)far;
}

TEST_F(EditCommandTest, EnablingRulesFollowTheSelection) {
    CBaseObject* rect = Put(10, hmi::kRectangle, CRect(100, 100, 200, 200), 0);
    CBaseObject* lamp = Put(10, hmi::kBitLamp, CRect(300, 100, 355, 155), 0);
    Open();
    const UINT selectionCommands[] = {CKDView::kCutCommand, CKDView::kCopyCommand, CKDView::kDeleteCommand,
                                      CKDView::kNudgeUpCommand, CKDView::kAttributeCommand};
    // With nothing selected, the commands that act on a selection are all off.
    for (UINT id : selectionCommands) EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : {CKDView::kPasteCommand, CKDView::kUndoCommand, CKDView::kRedoCommand, CKDView::kTopLayerCommand,
                    CKDView::kAlignLeftCommand, CKDView::kRotateCommand, CKDView::kGroupCommand})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CKDView::kSelectAllCommand));
    EXPECT_TRUE(Enabled(CKDView::kRedrawCommand));

    Select(rect);
    for (UINT id : selectionCommands) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CKDView::kTopLayerCommand));
    EXPECT_TRUE(Enabled(CKDView::kFlipVerticalCommand));
    EXPECT_FALSE(Enabled(CKDView::kAlignLeftCommand));
    // Flipping is offered by kind of object: the rectangle allows it, the lamp does not.
    Select(lamp);
    EXPECT_FALSE(Enabled(CKDView::kFlipVerticalCommand));

    // Two marked objects turn the rules round: align, same size and group come on, while layer and
    // rotate, which take one object, go off.
    Mark({rect, lamp});
    EXPECT_TRUE(Enabled(CKDView::kAlignVCenterCommand));
    EXPECT_TRUE(Enabled(CKDView::kSameWidthCommand));
    EXPECT_FALSE(Enabled(CKDView::kTopLayerCommand));
    EXPECT_FALSE(Enabled(CKDView::kRotateCommand));
    EXPECT_TRUE(Enabled(CKDView::kGroupCommand));
}

// A command that records a step, from the selection that allows it.
struct StepCase {
    const char* name;
    UINT command;
    // True marks all three objects; false selects the middle one, which has a neighbour on both
    // sides, so each layer command has somewhere to move it.
    bool multi;
};

TEST_F(EditCommandTest, UndoAndRedoOfEveryCommandGiveTheProjectBack) {
    const StepCase cases[] = {
        {"cut", CKDView::kCutCommand, false},          {"delete", CKDView::kDeleteCommand, true},
        {"paste", CKDView::kPasteCommand, false},      {"top", CKDView::kTopLayerCommand, false},
        {"bottom", CKDView::kBottomLayerCommand, false}, {"previous", CKDView::kPreviousLayerCommand, false},
        {"next", CKDView::kNextLayerCommand, false},   {"nudge", CKDView::kNudgeDownCommand, false},
        {"multi nudge", CKDView::kNudgeLeftCommand, true}, {"align", CKDView::kAlignRightCommand, true},
        {"align bottom", CKDView::kAlignBottomCommand, true}, {"same size", CKDView::kSameBothCommand, true},
        {"flip", CKDView::kFlipHorizontalCommand, false}, {"rotate", CKDView::kRotateCommand, false},
        {"group", CKDView::kGroupCommand, true},       {"ungroup", CKDView::kUngroupCommand, true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case, so no undo step or change carries over. The global pointers
        // must follow it before Put creates objects.
        m_doc = std::make_unique<CKDDoc>();
        hmi::SetObjectProject(m_doc.get());
        g_context.SetActiveDoc(m_doc.get(), 10, 0, 0);
        Put(10, hmi::kRectangle, CRect(100, 100, 200, 160), 0);
        Put(10, hmi::kLine, CRect(220, 100, 300, 130), 0);
        Put(10, hmi::kEllipse, CRect(150, 200, 260, 300), 0);
        // Ungroup needs a group to start from. It is written into the first two objects directly,
        // with the union of their rectangles as the group's: (100, 100)-(300, 160).
        if (c.command == CKDView::kUngroupCommand) {
            for (int i : {1, 2}) {
                Objects(10)[size_t(i)]->m_grouped = 1;
                Objects(10)[size_t(i)]->m_groupRect = CRect(100, 100, 300, 160);
            }
        }
        Open();
        const auto objects = Objects(10);
        if (c.multi) Mark({objects[1], objects[2], objects[3]});
        else Select(objects[2]);
        // Paste is enabled only once something has been copied, and the copy comes before the
        // first save so that it is not part of the comparison.
        if (c.command == CKDView::kPasteCommand) Command(CKDView::kCopyCommand);
        ASSERT_TRUE(Enabled(c.command));
        const std::string before = Save(*m_doc);
        Command(c.command);
        const std::string after = Save(*m_doc);
        // Guards the next check: if the command had changed nothing, the comparison after Undo
        // would pass without proving anything.
        EXPECT_NE(after, before);
        ASSERT_TRUE(Enabled(CKDView::kUndoCommand));
        Command(CKDView::kUndoCommand);
        EXPECT_EQ(Save(*m_doc), before);
        ASSERT_TRUE(Enabled(CKDView::kRedoCommand));
        Command(CKDView::kRedoCommand);
        EXPECT_EQ(Save(*m_doc), after);
        // The frame and its view go while their document is still alive, since the next round
        // replaces it.
        m_frame.reset();
        m_view = nullptr;
    }
}

}  // namespace
}  // namespace viewtest
