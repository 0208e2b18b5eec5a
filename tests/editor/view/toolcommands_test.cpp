// The Draw and Parts tool commands as the menus and tool bars send them: each
// one makes its object type the current tool and checks only its own item;
// Select goes back to no tool; the Rectangle tool draws one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "platform/test/uiscript.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

// The menu's ids and the object types they choose.
const std::map<UINT, BYTE> kTools = {
    {23002, 2},  {23003, 3},  {23004, 4},  {23028, 5},  {23030, 6},  {23012, 7},  {23005, 11}, {23006, 12},
    {23026, 32}, {23013, 13}, {23014, 14}, {23007, 15}, {23009, 16}, {23008, 17}, {23010, 18}, {23015, 19},
    {23016, 20}, {23018, 21}, {23037, 22}, {23011, 23}, {23035, 24}, {23020, 25}, {23034, 26}, {23036, 27},
    {23022, 28}, {23024, 31}, {23033, 33}, {23038, 36}, {23040, 38}, {23041, 39}, {23043, 40}, {33118, 43},
};

struct ItemState {
    bool handled = false;
    bool enabled = false;
    int check = 0;
};

class ToolCommandTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        g_context.m_partTemplate = &m_template;
    }
    void TearDown() override {
        g_context.m_partTemplate = nullptr;
        ViewTest::TearDown();
    }
    ItemState Update(UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ItemState state;
        state.handled = m_view->OnCmdMsg(id, int(CN_UPDATE_COMMAND_UI), &ui, nullptr) != FALSE;
        state.enabled = ui.m_enabled != FALSE;
        state.check = ui.m_check;
        return state;
    }
    void Command(UINT id) { m_view->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }

    CPartObject m_template;
};

TEST_F(ToolCommandTest, EachCommandChoosesItsTypeAndChecksOnlyItsItem) {
    Open();
    EXPECT_EQ(kTools.size(), 32u);
    for (const auto& [id, type] : kTools) {
        SCOPED_TRACE(id);
        EXPECT_EQ(CKDView::ToolTypeOf(id), type);
        {
            // A part tool asks for the new part's attributes first; OK keeps the tool.
            hmi::test::UiScript ui;
            const std::string caption = std::string("Create ") + static_cast<LPCTSTR>(hmi::PartName(type)) + " Object";
            if (type >= hmi::kFirstPartType && type != hmi::kAnimation) ui.Dialog(caption.c_str()).Ok();
            Command(id);
            ui.Verify();
        }
        EXPECT_EQ(m_doc->m_currentTool, type);
        for (const auto& [other, otherType] : kTools) {
            const ItemState state = Update(other);
            EXPECT_TRUE(state.handled && state.enabled);
            EXPECT_EQ(state.check, other == id ? 1 : 0) << other;
        }
        EXPECT_EQ(Update(CKDView::kSelectToolCommand).check, 0);
        // Giving up the outline of a new part leaves no tool.
        if (m_view->m_bDragging) RightClick(CPoint(300, 300));
        Command(CKDView::kSelectToolCommand);
        EXPECT_EQ(m_doc->m_currentTool, 0);
        EXPECT_EQ(Update(CKDView::kSelectToolCommand).check, 1);
    }
    // The list-object commands below the Parts menu's separator are not tools.
    for (UINT id : {23023u, 23029u, 23039u, 23042u, 23044u}) EXPECT_EQ(CKDView::ToolTypeOf(id), 0);
}

TEST_F(ToolCommandTest, RectangleToolDrawsBetweenTwoPresses) {
    Open();
    Command(23003);
    Click(CPoint(100, 100));
    Move(CPoint(200, 160));
    Click(CPoint(200, 160));
    const auto objects = Objects(10);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->m_type, hmi::kRectangle);
    EXPECT_EQ(objects[1]->m_rect, CRect(100, 100, 200, 160));
}

TEST_F(ToolCommandTest, GridSnapAndRedrawAreAlwaysThereAndGridAndSnapToggle) {
    Open();
    for (UINT id : {CKDView::kGridCommand, CKDView::kSnapCommand, CKDView::kRedrawCommand})
        EXPECT_TRUE(Update(id).enabled) << id;
    EXPECT_EQ(Update(CKDView::kGridCommand).check, 0);
    Command(CKDView::kGridCommand);
    EXPECT_EQ(g_context.m_showGrid, 1);
    EXPECT_EQ(Update(CKDView::kGridCommand).check, 1);
    Command(CKDView::kGridCommand);
    EXPECT_EQ(g_context.m_showGrid, 0);
    Command(CKDView::kSnapCommand);
    EXPECT_EQ(g_context.m_snapToGrid, 1);
    EXPECT_EQ(Update(CKDView::kSnapCommand).check, 1);
    Command(CKDView::kSnapCommand);
    EXPECT_EQ(g_context.m_snapToGrid, 0);
}

}  // namespace
}  // namespace viewtest
