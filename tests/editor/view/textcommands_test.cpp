// The view's text, state and view commands: font size steps and the
// selector, text alignment, bold and italic, Change to State and the state
// selector, Pinned, the zoom, and Escape.
#include <gtest/gtest.h>

#include <map>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/view/viewhost.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/styles.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

// Stands in for the frame: the host callbacks read and write one map, so a test plays the user by
// setting an entry and calling Notify, and sees what the view shows by reading the same entry.
class TextCommandTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The frame's selectors, as entries by control id.
        hmi::view::Host().selectorEntry = [this](unsigned id) {
            // A lookup with find leaves the map unchanged, where operator[] would insert an entry
            // 0. A missing id reads as -1, the usual combo box answer for no choice.
            auto it = m_selectors.find(id);
            return it == m_selectors.end() ? -1 : it->second;
        };
        hmi::view::Host().showSelectorEntry = [this](unsigned id, int index) { m_selectors[id] = index; };
        // The font size has a callback of its own but lands in the same map, so tests read it like
        // the other selectors.
        hmi::view::Host().selectFontSize = [this](int index) { m_selectors[CKDView::kFontSizeSelector] = index; };
    }
    void TearDown() override {
        // The character mode is global and one test sets it to 0 and 4, so it is put back for
        // whichever test runs next.
        g_context.m_characterMode = 1;
        ViewTest::TearDown();
    }
    void Command(UINT id) { m_view->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }
    void Notify(UINT id) { m_view->OnCmdMsg(id, int(CBN_SELCHANGE), nullptr, nullptr); }
    CCmdUI Update(UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        // Starts disabled, so an item that no handler enables reads as disabled.
        ui.m_enabled = FALSE;
        m_view->OnCmdMsg(id, int(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui;
    }
    bool Enabled(UINT id) { return Update(id).m_enabled != FALSE; }
    // Puts a lamp in window 10 with a text of font size 1 in state 0, placed 10 pixels in from the
    // lamp's top left corner.
    CPartObject* Lamp(const char* text, const CRect& r = CRect(100, 100, 300, 200)) {
        auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, r, 0));
        lamp->m_hasText = 1;
        lamp->SetStateText(text, 1, 0, 0, CRect(0, 0, 639, 479), FALSE);
        lamp->SetTextPos(r.left + 10, r.top + 10, 0, 0);
        return lamp;
    }
    void Select(CBaseObject* object) {
        m_view->SelectObject(object, 0);
        Paint();
    }

    std::map<unsigned, int> m_selectors;
};

TEST_F(TextCommandTest, FontSizeStepsStopAtTheirEndsAndTheSelectorAloneSetsTheNextSize) {
    CPartObject* lamp = Lamp("On");
    Open();
    m_selectors[CKDView::kFontSizeSelector] = 5;
    Notify(CKDView::kFontSizeSelector);  // nothing selected
    // With nothing selected the selector sets only the size for later texts; the lamp keeps its 1.
    EXPECT_EQ(g_context.m_currentFontSize, 5);
    EXPECT_EQ(lamp->GetFontSize(0), 1);

    Select(lamp);
    // Selecting the lamp moves the selector from 5 to the lamp's own size, which is also the
    // lowest, so only the step up is enabled.
    EXPECT_EQ(m_selectors[CKDView::kFontSizeSelector], 1);
    EXPECT_TRUE(Enabled(CKDView::kFontSizeUpCommand));
    EXPECT_FALSE(Enabled(CKDView::kFontSizeDownCommand));
    Command(CKDView::kFontSizeUpCommand);
    EXPECT_EQ(lamp->GetFontSize(0), 2);
    EXPECT_EQ(m_selectors[CKDView::kFontSizeSelector], 2);
    EXPECT_TRUE(m_doc->m_undo.m_undoAvailable[10]);
    Command(CKDView::kFontSizeDownCommand);
    EXPECT_EQ(lamp->GetFontSize(0), 1);
    m_selectors[CKDView::kFontSizeSelector] = 7;
    Notify(CKDView::kFontSizeSelector);
    EXPECT_EQ(lamp->GetFontSize(0), 7);
    EXPECT_FALSE(Enabled(CKDView::kFontSizeUpCommand));
    EXPECT_TRUE(Enabled(CKDView::kFontSizeDownCommand));
}

TEST_F(TextCommandTest, TextAlignMovesALampsTextAndIsOnlyForTextInputs) {
    CPartObject* lamp = Lamp("On");
    CBaseObject* input = Put(10, hmi::kNumericInput, CRect(400, 100, 500, 130), 0);
    CBaseObject* data = Put(10, hmi::kNumericDisplay, CRect(400, 200, 500, 230), 0);
    Open();
    Select(lamp);
    // Measured at size 1, the size Lamp gives its text, so the expected positions below match the
    // drawn one.
    const CSize extent = lamp->GetTextExtent("On", 1);
    Command(CKDView::kTextAlignLeftCommand + 1);
    // The lamp is 200 by 100 with its corner at (100, 100). An extent of 16 by 16, for example,
    // would centre the text at (192, 142).
    EXPECT_EQ(lamp->GetTextPos(0, 0, FALSE), CPoint(100 + (200 - extent.cx) / 2, 100 + (100 - extent.cy) / 2));
    Command(CKDView::kTextAlignLeftCommand);
    // Left alignment moves the text to the lamp's edge in x and keeps it centred in y.
    EXPECT_EQ(lamp->GetTextPos(0, 0, FALSE), CPoint(100, 100 + (100 - extent.cy) / 2));
    Select(input);
    EXPECT_TRUE(Enabled(CKDView::kTextAlignLeftCommand));
    Select(data);
    EXPECT_FALSE(Enabled(CKDView::kTextAlignLeftCommand));
}

TEST_F(TextCommandTest, BoldAndItalicNeedADoubleByteTextAndMarkTheProject) {
    CPartObject* plain = Lamp("On", CRect(100, 100, 200, 200));
    // The bytes above 0x7F make this a double-byte text, the counterpart to the plain ASCII one.
    CPartObject* wide = Lamp("\xB0\xA1\xB0\xA2", CRect(300, 100, 400, 200));
    Open();
    g_context.m_characterMode = 0;
    Select(plain);
    EXPECT_FALSE(Enabled(CKDView::kBoldCommand));
    Select(wide);
    EXPECT_TRUE(Enabled(CKDView::kBoldCommand));
    EXPECT_TRUE(Enabled(CKDView::kItalicCommand));
    m_doc->SetModifiedFlag(FALSE);
    Command(CKDView::kBoldCommand);
    EXPECT_EQ(wide->GetBold(0), 1);
    EXPECT_EQ(Update(CKDView::kBoldCommand).m_check, 1);
    EXPECT_TRUE(m_doc->IsModified());
    // Unlike a font size step, bold marks the project as modified without recording an undo step.
    EXPECT_FALSE(m_doc->m_undo.m_undoAvailable[10]);
    Command(CKDView::kItalicCommand);
    EXPECT_EQ(wide->GetItalic(0), 1);
    // The same lamp is still selected, so the character mode alone turns the command off.
    g_context.m_characterMode = 4;
    EXPECT_FALSE(Enabled(CKDView::kBoldCommand));
}

TEST_F(TextCommandTest, StatesFromTheCommandsAndTheSelector) {
    Open();
    // The ids don't rise with the states: state 15 sits one below state 0 and state 16 one above
    // it. An id therefore has to come from ChangeToStateCommand, not from adding the state to a
    // base.
    EXPECT_EQ(CKDView::ChangeToStateCommand(0), 33154u);
    EXPECT_EQ(CKDView::ChangeToStateCommand(15), 33153u);
    EXPECT_EQ(CKDView::ChangeToStateCommand(16), 33155u);
    EXPECT_EQ(CKDView::ChangeToStateCommand(31), 33170u);
    Command(CKDView::ChangeToStateCommand(5));
    EXPECT_EQ(g_context.m_currentState, 5);
    EXPECT_EQ(m_selectors[CKDView::kStateSelector], 5);
    EXPECT_EQ(Update(CKDView::ChangeToStateCommand(5)).m_check, 1);
    EXPECT_EQ(Update(CKDView::ChangeToStateCommand(0)).m_check, 0);
    m_selectors[CKDView::kStateSelector] = 20;
    Notify(CKDView::kStateSelector);
    EXPECT_EQ(g_context.m_currentState, 20);
    // The callback now answers -1. The view takes that as state 0 and writes 0 back, which creates
    // the entry again.
    m_selectors.erase(CKDView::kStateSelector);  // no entry chosen
    Notify(CKDView::kStateSelector);
    EXPECT_EQ(g_context.m_currentState, 0);
    EXPECT_EQ(m_selectors[CKDView::kStateSelector], 0);
    m_selectors[CKDView::kLanguageSelector] = 2;
    Notify(CKDView::kLanguageSelector);
    EXPECT_EQ(g_context.m_currentLanguage, 2);
}

TEST_F(TextCommandTest, PinnedOnAMultiSelectionUnpinsAllThenPinsAll) {
    CBaseObject* a = Put(10, hmi::kRectangle, CRect(100, 100, 150, 150), 0);
    CBaseObject* b = Put(10, hmi::kRectangle, CRect(200, 100, 250, 150), 1);
    a->m_pinned = 1;
    Open();
    Command(CKDView::kSelectAllCommand);
    Paint();
    EXPECT_TRUE(Enabled(CKDView::kPinnedCommand));
    // One pinned object out of two doesn't check the item, so the first command clears both and
    // the second sets both.
    EXPECT_EQ(Update(CKDView::kPinnedCommand).m_check, 0);
    m_doc->SetModifiedFlag(FALSE);
    Command(CKDView::kPinnedCommand);
    EXPECT_EQ(a->m_pinned + b->m_pinned, 0u);
    EXPECT_TRUE(m_doc->IsModified());
    Command(CKDView::kPinnedCommand);
    EXPECT_EQ(a->m_pinned + b->m_pinned, 2u);
    EXPECT_EQ(Update(CKDView::kPinnedCommand).m_check, 1);

    // Escape drops the whole selection.
    m_view->OnKeyDown(VK_ESCAPE, 1, 0);
    // An empty tracker rectangle means that nothing is selected.
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    EXPECT_FALSE(m_view->m_edit.m_bMultiSelect);
    EXPECT_EQ(a->m_selected + b->m_selected, 0u);
    EXPECT_FALSE(Enabled(CKDView::kPinnedCommand));
}

TEST_F(TextCommandTest, ZoomEmptiesTheSelectionAndDoublesTheScrollExtent) {
    CBaseObject* a = Put(10, hmi::kRectangle, CRect(100, 100, 150, 150), 0);
    Open();
    Select(a);
    Command(CKDView::kZoom200Command);
    EXPECT_EQ(g_context.m_zoom, 2);
    // Selector entries count from 0, so entry 1 stands for zoom 2.
    EXPECT_EQ(m_selectors[CKDView::kZoomSelector], 1);
    EXPECT_TRUE(m_view->m_edit.m_tracker.m_rect.IsRectEmpty());
    // The 2 extra pixels are added after scaling: 640 by 480 gives 1282 by 962 here and 642 by 482
    // at zoom 1.
    EXPECT_EQ(m_view->GetTotalSize(), CSize(640 * 2 + 2, 480 * 2 + 2));
    EXPECT_EQ(Update(CKDView::kZoom200Command).m_check, 1);
    // Entry 7 has no zoom of its own here: the view falls back to zoom 1 and sets the selector to
    // 0 to match.
    m_selectors[CKDView::kZoomSelector] = 7;
    Notify(CKDView::kZoomSelector);
    EXPECT_EQ(g_context.m_zoom, 1);
    EXPECT_EQ(m_selectors[CKDView::kZoomSelector], 0);
    EXPECT_EQ(m_view->GetTotalSize(), CSize(642, 482));
}

}  // namespace
}  // namespace viewtest
