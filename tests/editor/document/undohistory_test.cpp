// The per-window undo history: snapshots before each change, five steps
// back, redo, new changes after an undo, selection and ids on restore.
#include <gtest/gtest.h>

#include "editor/model/objecttypes.h"
#include "tests/editor/document/operationstestsupport.h"

namespace doctest {
namespace {

using Lefts = std::vector<LONG>;

// Drives the document's history, on window 12 by default, and identifies each state by the left
// edges of its rectangles: {1, 2} means the changes 1 and 2 are present.
class UndoTest : public OperationsTest {
protected:
    static constexpr int kWindow = 12;

    // One change of window w: a step recorded, then a rectangle at `left` added.
    void Change(LONG left, int w = kWindow) {
        // The result is unused; the call is made to choose the window, since RecordUndoStep, Undo
        // and Redo take no window argument.
        m_doc->GetSelectedObject(w);
        m_doc->RecordUndoStep(0);
        Put(w, hmi::kRectangle, CRect(left, 0, left + 10, 10));
    }
    void Undo(int w = kWindow) {
        m_doc->GetSelectedObject(w);
        m_doc->Undo(0);
    }
    void Redo(int w = kWindow) {
        m_doc->GetSelectedObject(w);
        m_doc->Redo();
    }
    // A flag, not a count: two steps on a window still read 1.
    int UndoOn(int w = kWindow) const { return m_doc->m_undo.m_undoAvailable[w]; }
    int RedoOn(int w = kWindow) const { return m_doc->m_undo.m_redoAvailable[w]; }
};

TEST_F(UndoTest, OneChangeUndoneAndRedone) {
    Change(10);
    EXPECT_EQ(UndoOn(), 1);
    EXPECT_EQ(RedoOn(), 0);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{});
    EXPECT_EQ(UndoOn(), 0);
    EXPECT_EQ(RedoOn(), 1);
    Redo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{10});
    EXPECT_EQ(UndoOn(), 1);
    EXPECT_EQ(RedoOn(), 0);
    // Nothing newer: a second redo changes nothing.
    Redo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{10});
}

// The seven snapshots run from {}, {1}, {1, 2} up to {1, 2, 3, 4, 5, 6}; the five kept ones start
// at {1, 2}, where the undos must stop.
TEST_F(UndoTest, SevenChangesGiveFiveUndos) {
    for (LONG left = 1; left <= 7; ++left) Change(left);
    int undos = 0;
    // The bound of 10 ends the loop even if the flag never clears, so the test fails on the count
    // instead of hanging.
    while (UndoOn() && undos < 10) {
        Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 5);
    // The states before the first two changes are gone.
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2}));
    // Five snapshots plus the state after the seventh change, which has to be held for the redos
    // below to reach it.
    EXPECT_EQ(m_doc->m_undo.m_undoDepth[kWindow], 6);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2}));
    // Redo walks all the way back to the seventh change.
    for (int i = 0; i < 5; ++i) Redo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(RedoOn(), 0);
}

TEST_F(UndoTest, UndoChangeUndo) {
    Change(1);
    Change(2);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
    // Recording here drops {1, 2} from the redo side and must not leave {1} in the history twice,
    // or the second undo below would stop at {1} instead of the empty window.
    Change(3);
    EXPECT_EQ(RedoOn(), 0);
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 3}));
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{});
    EXPECT_EQ(UndoOn(), 0);
}

TEST_F(UndoTest, RedoThenNewChangesThenUndo) {
    Change(1);
    Change(2);
    Change(3);
    Undo();
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
    Redo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2}));
    // {1, 2, 3} was still ahead when this change came, so it is discarded; the final redos lead
    // through {1, 2, 4} to {1, 2, 4, 5}.
    Change(4);
    Change(5);
    EXPECT_EQ(RedoOn(), 0);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2, 4}));
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2}));
    Redo();
    Redo();
    EXPECT_EQ(LeftsOf(kWindow), (Lefts{1, 2, 4, 5}));
}

TEST_F(UndoTest, RestoreGivesSelectionBackAndNumbersIdsAgain) {
    Put(kWindow, hmi::kRectangle, CRect(0, 0, 10, 10), 7);
    CBaseObject* chosen = Put(kWindow, hmi::kRectangle, CRect(20, 0, 30, 10), 3);
    CBaseObject* lamp = Put(kWindow, hmi::kBitLamp, CRect(40, 0, 50, 10), 9);
    lamp->m_pinned = 1;
    lamp->m_dominant = 1;
    m_doc->m_selectedObjects[kWindow] = chosen;
    m_doc->GetSelectedObject(kWindow);
    m_doc->DeleteSelection(1);  // nothing is marked: the step is what matters
    m_doc->DeleteObject(kWindow, chosen);
    EXPECT_EQ(m_doc->GetSelectedObject(kWindow), nullptr);

    Undo();
    const auto objects = Objects(kWindow);
    ASSERT_EQ(objects.size(), 3u);
    // The selection is compared by position, not with chosen, because that object was deleted and
    // the undo has to select its restored counterpart.
    CBaseObject* selected = m_doc->GetSelectedObject(kWindow);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected, objects[1]);
    EXPECT_EQ(selected->m_rect, CRect(20, 0, 30, 10));
    // Ids 7, 3 and 9 become 0, 1 and 0: the two rectangles are numbered in list order and the lamp
    // starts again at 0.
    EXPECT_EQ(objects[0]->m_objectId, 0u);
    EXPECT_EQ(objects[1]->m_objectId, 1u);
    EXPECT_EQ(objects[2]->m_objectId, 0u);
    EXPECT_EQ(objects[2]->m_pinned, 1u);
    EXPECT_EQ(objects[2]->m_dominant, 0u);
}

TEST_F(UndoTest, WindowsHaveTheirOwnHistories) {
    Change(1, 11);
    Change(2, 11);
    Change(5);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{});
    EXPECT_EQ(LeftsOf(11), (Lefts{1, 2}));
    EXPECT_EQ(UndoOn(11), 1);
    EXPECT_EQ(RedoOn(11), 0);
    Undo(11);
    EXPECT_EQ(LeftsOf(11), Lefts{1});
    EXPECT_EQ(RedoOn(kWindow), 1);
}

TEST_F(UndoTest, RestoredStepGivesItsRectangleAndMultiSelection) {
    m_doc->GetSelectedObject(kWindow);
    m_doc->RecordUndoStep(1);
    // The rectangle goes to the step just recorded, so this must follow RecordUndoStep and come
    // before the next step.
    m_doc->SetUndoTrackerRect(5, 6, 70, 80);
    Put(kWindow, hmi::kRectangle, CRect(1, 0, 11, 10));
    Change(2);
    Undo();
    RECT rect;
    m_doc->GetUndoTrackerRect(&rect);
    EXPECT_EQ(CRect(rect), CRect());  // recorded without a rectangle
    EXPECT_EQ(m_doc->GetUndoMultiSelect(), 0);
    Undo();
    m_doc->GetUndoTrackerRect(&rect);
    EXPECT_EQ(CRect(rect), CRect(5, 6, 70, 80));
    EXPECT_EQ(m_doc->GetUndoMultiSelect(), 1);
}

TEST_F(UndoTest, UndoWithoutHistoryDoesNothing) {
    // Put alone records no step, so there is an object but nothing to undo.
    Put(kWindow, hmi::kRectangle, CRect(1, 0, 11, 10));
    Undo();
    Redo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
    EXPECT_EQ(UndoOn(), 0);
    EXPECT_EQ(RedoOn(), 0);
}

TEST_F(UndoTest, ClearingEndsEveryHistory) {
    Change(1);
    Change(2, 11);
    m_doc->DeleteContents();
    EXPECT_EQ(UndoOn(), 0);
    EXPECT_EQ(UndoOn(11), 0);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
    // Objects stay with the history gone.
    EXPECT_EQ(LeftsOf(11), Lefts{2});
}

TEST_F(UndoTest, DeletedWindowCannotUndoIntoANewOne) {
    Change(1);
    Change(2);
    m_doc->DeleteWindow(kWindow);
    EXPECT_EQ(UndoOn(), 0);
    // A new history starts here with a snapshot of the empty window; steps surviving from before
    // could let an undo bring rectangles 1 and 2 back.
    Change(3);
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{});
    EXPECT_EQ(UndoOn(), 0);
}

TEST_F(UndoTest, DroppingTheOldestStepKeepsTheRest) {
    Change(1);
    Change(2);
    Change(3);
    m_doc->GetSelectedObject(kWindow);
    // Takes {} away from {}, {1}, {1, 2}, leaving two steps; the third undo below finds nothing
    // and stays at {1}.
    m_doc->DropOldestUndoStep();
    EXPECT_EQ(m_doc->m_undo.m_undoDepth[kWindow], 2);
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(LeftsOf(kWindow), Lefts{1});
}

}  // namespace
}  // namespace doctest
