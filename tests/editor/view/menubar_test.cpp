// The editor's menu bar with a project open: the Library menu and Tools >
// Macro... reach the view's library and macro commands under their own
// texts, enabled as the view's selection allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/frame/frameids.h"
#include "editor/model/objecttypes.h"
#include "platform/ui/menu.h"
#include "platform/ui/paintdc.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

// The item at `path` (menu texts from the bar down), or null.
QAction* ItemAt(const CMenu& menu, const std::vector<std::string>& path) {
    QList<QAction*> actions = menu.MenuBar()->actions();
    QAction* found = nullptr;
    for (const std::string& text : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->text().toStdString() == text) found = action;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

struct MenuItem {
    std::vector<std::string> path;
    UINT id;
    bool needsMarkedObjects;  // else always enabled
};

class MenuBarTest : public ViewTest {};

TEST_F(MenuBarTest, LibraryAndMacroCommandsAreInTheProjectMenu) {
    const MenuItem items[] = {
        {{"&Library", "Shape", "&Save to library"}, CKDView::kSaveToShapeLibraryCommand, true},
        {{"&Library", "Shape", "&Call up library"}, CKDView::kCallShapeLibraryCommand, false},
        {{"&Library", "Bitmap", "&Call up  library"}, CKDView::kCallBitmapLibraryCommand, false},
        {{"&Library", "Group", "&Save to library"}, CKDView::kSaveToGroupLibraryCommand, true},
        {{"&Library", "Group", "&Call up library"}, CKDView::kCallGroupLibraryCommand, false},
        {{"&Library", "Label ..."}, CKDView::kLabelCommand, false},
        {{"&Library", "Tag ..."}, CKDView::kTagCommand, false},
        {{"&Tools", "Macro..."}, CKDView::kMacroCommand, false},
    };
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_KDPRJTYPE));
    CBaseObject* a = Put(10, hmi::kRectangle, CRect(100, 100, 150, 150));
    CBaseObject* b = Put(10, hmi::kEllipse, CRect(200, 100, 250, 150));
    Open(10);
    for (bool marked : {false, true}) {
        if (marked) {
            a->m_selected = b->m_selected = 1;
            m_view->m_edit.m_bMultiSelect = 1;
            CClientDC dc(m_view);
            m_view->PrepareClientDC(&dc);
            m_view->m_edit.SetRect(&dc, 100, 100, 250, 150);
        }
        for (const MenuItem& item : items) {
            SCOPED_TRACE(item.path.back() + (marked ? " with marked objects" : ""));
            QAction* action = ItemAt(menu, item.path);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->data().toUInt(), item.id);
            CMenu::UpdateItems(qobject_cast<QMenu*>(action->parent()), m_view);
            EXPECT_EQ(action->isEnabled(), marked || !item.needsMarkedObjects);
        }
    }
}

}  // namespace
}  // namespace viewtest
