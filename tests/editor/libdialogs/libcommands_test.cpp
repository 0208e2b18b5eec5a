// The Library commands of the editing view end to end: a selection saved to
// a shape library and to a group library through their dialogs, and placed
// back into another window of the project.
#include <gtest/gtest.h>

#include <vector>

#include "editor/libdialogs/libdialogids.h"
#include "editor/libraries/grouplib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/drawobject.h"
#include "editor/model/partobject.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paintdc.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::UiScript;

namespace {

class LibraryCommandTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        g_context.m_groupLib = &m_groups;
        g_nShapeSaveLib = 0;
        g_nGroupSaveLib = 0;
    }
    void TearDown() override {
        for (int s = 0; s < CGroupLIB::kSlots; ++s) g_context.SetGroupLibName("", s);
        g_context.m_groupLib = nullptr;
        ViewTest::TearDown();
    }

    // Two rectangles and a numeric display in window 10, all marked.
    void MarkThreeObjects() {
        CKDView& view = Open(10);
        m_doc->m_currentWindow = 10;
        Put(10, hmi::kRectangle, CRect(100, 100, 140, 130))->m_selected = 1;
        Put(10, hmi::kRectangle, CRect(150, 110, 200, 160))->m_selected = 1;
        Put(10, hmi::kNumericDisplay, CRect(120, 140, 180, 170), 7)->m_selected = 1;
        view.m_edit.m_bMultiSelect = 1;
        CClientDC dc(&view);
        view.PrepareClientDC(&dc);
        view.m_edit.SetRect(&dc, 100, 100, 200, 170);
    }

    // The objects of window w other than the window's own attribute object.
    std::vector<CBaseObject*> Placed(int w) const {
        std::vector<CBaseObject*> out;
        for (CBaseObject* o : Objects(w))
            if (o->m_type != hmi::kWindowAttribute) out.push_back(o);
        return out;
    }

    CGroupLIB m_groups;
};

TEST_F(LibraryCommandTest, ShapeSavedFromOneWindowIsPlacedIntoAnother) {
    m_doc->SetShapeLibName("Valves", 3);
    MarkThreeObjects();
    UiScript ui;
    ui.Dialog("IDD_SAVE_TO_SHAPE_LIBRARY")
        .Then([](CDialog& d) {
            CString state;
            d.GetDlgItem(IDC_SAVE_STATE)->GetWindowText(state);
            EXPECT_EQ(std::string(state), "0");
        })
        .Type(IDC_SAVE_DESCRIPTION, "pump")
        .Ok();
    ui.Dialog("IDD_SHAPE_LIBRARY").Cancel();
    m_view->OnSaveToShapeLibrary();
    ui.Verify();
    EXPECT_EQ(g_nShapeSaveLib, 3);
    EXPECT_EQ(m_doc->m_shapeLib.GetStateObjectCount(3, 0, 0), 2);
    EXPECT_EQ(m_doc->m_shapeLib.GetStateRect(3, 0, 0), CRect(0, 0, 100, 60));
    EXPECT_STREQ(m_doc->m_shapeLib.GetDescription(3, 0), "pump");

    m_frame.reset();
    Open(11);
    ui.Dialog("IDD_SHAPE_LIBRARY").Click(IDC_LIB_PLACE);
    m_view->OnCallShapeLibrary();
    ui.Verify();
    const std::vector<CBaseObject*> placed = Placed(11);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->m_type, hmi::kRectangle);
    EXPECT_EQ(placed[0]->m_rect, CRect(0, 0, 40, 30));
    EXPECT_EQ(placed[1]->m_rect, CRect(50, 10, 100, 60));
    EXPECT_TRUE(placed[0]->m_selected && placed[1]->m_selected);
    EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 1);
}

TEST_F(LibraryCommandTest, GroupSavedFromOneWindowIsPastedIntoAnother) {
    g_context.SetGroupLibName("Pumps", 2);
    g_nGroupSaveLib = 2;
    MarkThreeObjects();
    UiScript ui;
    ui.Dialog("IDD_SAVE_TO_GROUP_LIBRARY").Type(IDC_SAVE_DESCRIPTION, "station").Ok();
    ui.Dialog("IDD_GROUP_LIBRARY").Cancel();
    m_view->OnSaveToGroupLibrary();
    ui.Verify();
    EXPECT_EQ(m_groups.m_groupObjects[2][0].GetCount(), 3);
    EXPECT_EQ(m_groups.GetGroupRect(2, 0), CRect(0, 0, 100, 70));
    EXPECT_STREQ(m_groups.GetGroupName(2, 0), "station");

    m_frame.reset();
    Open(11);
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Then([](CDialog& d) { EXPECT_TRUE(d.GetDlgItem(IDC_LIB_PLACE)->IsWindowEnabled()); })
        .Click(IDC_LIB_PLACE);
    m_view->OnCallGroupLibrary();
    ui.Verify();
    const std::vector<CBaseObject*> placed = Placed(11);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->m_rect, CRect(0, 0, 40, 30));
    EXPECT_EQ(placed[1]->m_rect, CRect(50, 10, 100, 60));
    // The part keeps its place; its size is the one the part's own fitting
    // gave it in the library.
    EXPECT_EQ(placed[2]->m_type, hmi::kNumericDisplay);
    EXPECT_EQ(CPoint(placed[2]->m_rect.left, placed[2]->m_rect.top), CPoint(20, 40));
    EXPECT_NE(dynamic_cast<CPartObject*>(placed[2]), nullptr);
    CRect extent = placed[0]->m_rect;
    for (CBaseObject* o : placed) ::UnionRect(&extent, &extent, &o->m_rect);
    for (CBaseObject* o : placed) {
        EXPECT_TRUE(o->m_grouped);
        EXPECT_EQ(o->m_groupNo, placed[0]->m_groupNo);
        EXPECT_EQ(o->m_groupRect, extent);
    }
}

TEST_F(LibraryCommandTest, SavingToAGroupInUseAsksAndNoKeepsTheDialogOpen) {
    g_context.SetGroupLibName("Pumps", 0);
    MarkThreeObjects();
    auto first = std::make_unique<CDrawObject>();
    first->m_type = hmi::kLine;
    first->m_rect = CRect(0, 0, 5, 5);
    m_groups.AddObject(first.get(), CRect(0, 0, 5, 5), 0, 4, 100, 100);
    UiScript ui;
    ui.Dialog("IDD_SAVE_TO_GROUP_LIBRARY").Choose(IDC_SAVE_NUMBER, 4).Ok().Cancel();
    ui.MessageBox("Do you want to overwrite this existing element ?", IDNO);
    m_view->OnSaveToGroupLibrary();
    ui.Verify();
    EXPECT_EQ(m_groups.m_groupObjects[0][4].GetCount(), 1);
}

TEST_F(LibraryCommandTest, ShapeLibraryAssignsToASelectedPartAndMacroIsNotReentered) {
    Open(10);
    CBaseObject* text = Put(10, hmi::kText, CRect(10, 10, 60, 30), 3);
    m_view->SelectObject(text, 1);
    ASSERT_EQ(m_view->GetSelectedObject(), text);
    UiScript ui;
    ui.Dialog("IDD_SHAPE_LIBRARY")
        .Then([](CDialog& d) {
            EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowVisible());
            EXPECT_FALSE(d.GetDlgItem(IDC_LIB_PLACE)->IsWindowEnabled());
        })
        .Choose(IDC_LIB_SHAPE_LIST, 1)
        .Ok();
    m_view->OnCallShapeLibrary();
    ui.Verify();
    EXPECT_EQ(static_cast<CPartObject*>(text)->m_shapeLib, 81);
    m_view->m_bMacroBusy = 1;
    m_view->OnMacro();
    m_view->OnCallShapeLibrary();
    m_view->m_bMacroBusy = 0;
}

}  // namespace

