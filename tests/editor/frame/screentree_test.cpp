// The window tree's item texts and data, its context menu, the model
// dialog's lists, and the main frame's bars, selectors and profile keys.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <memory>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/frame/frameids.h"
#include "editor/frame/mainframe.h"
#include "editor/frame/modelselectdialog.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/static.h"
#include "platform/ui/winapp.h"

using hmi::test::UiScript;

namespace {

// A main frame over an open project of its own (no document template).
class FrameTest : public ::testing::Test {
protected:
    // The model classes are registered before the document is made, and the document is made
    // active before any frame exists, so a frame built later starts over an open project.
    FrameTest() {
        RegisterModelClasses();
        doc = std::make_unique<CKDDoc>();
        g_context.SetActiveDoc(doc.get(), 10, 0, 0);
    }
    // The frame goes first, while the document and the application behind it still live. The
    // context then lets go of the document before the unique_ptr frees it. A test that built no
    // frame skips the first step.
    ~FrameTest() override {
        if (frame) {
            frame->DestroyWindow();
            delete frame;
        }
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
    }
    // Builds the frame at the first call and returns the same one afterwards. A test can therefore
    // prepare the document or the profile first and have the frame start from those values, as the
    // bars test does with ViewStatusBar.
    CMainFrame& Frame() {
        if (!frame) {
            frame = new CMainFrame;
            // An ASSERT would not compile here, because it returns without a value and this
            // function returns a reference. A failed load is reported and the test runs on.
            EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
            app.m_pMainWnd = frame;
            frame->ShowWindow(SW_SHOW);
            // Handles the events that showing the frame has queued, so that tests see it in its
            // settled state.
            QApplication::processEvents();
        }
        return *frame;
    }
    // Appends a part to the object list of window w. The list runs from the bottom layer to the
    // top, so each new part lies above the earlier ones. The tree is not told: a test calls
    // RefreshWindowItems before it looks for the part's item.
    CPartObject* AddPart(int w, BYTE type, DWORD id) {
        auto* part = new CPartObject;
        part->m_type = type;
        part->m_objectId = id;
        doc->m_windowObjects[size_t(w)].AddTail(part);
        return part;
    }

    // Declared first and so destroyed last, after the document.
    CWinApp app{"Kaldor70"};
    std::unique_ptr<CKDDoc> doc;
    CMainFrame* frame = nullptr;
};

// Builds window 12 from two listed parts and two objects that get no item, then checks item texts,
// item data and how both follow a change of order. ObjectItem counts listed items from 0, not
// places in the object list.
TEST_F(FrameTest, TreeListsTheWindowsAndTheListedPartsOfAWindow) {
    CScreenTreeCtrl& tree = Frame().m_wndScreenTree;
    EXPECT_EQ(tree.GetCount(), 1992u);
    EXPECT_EQ(tree.GetItemText(tree.WindowItem(4)), " 4");
    EXPECT_EQ(tree.WindowItem(5), nullptr);
    EXPECT_EQ(tree.GetItemData(tree.WindowItem(1999)), 1999u);
    EXPECT_EQ(tree.GetItemState(tree.WindowItem(10), 8), 8u) << "window 10 highlighted after building";

    CPartObject* lamp = AddPart(12, hmi::kBitLamp, 7);
    lamp->m_addrUseTag[0] = 1;
    lamp->m_addrTag[0] = "MOTOR";
    lamp->m_addrText[0] = "100";
    AddPart(12, hmi::kAlarmScan, 8);  // a list object: no item
    auto* rect = new CBaseObject;
    rect->m_type = hmi::kRectangle;  // a drawing: no item
    doc->m_windowObjects[12].AddTail(rect);
    AddPart(12, hmi::kSetWord, 9);
    // Items are rebuilt from the document on request. With 0 as second argument the window's items
    // are there afterwards; with 1, as at the end of this test, they are gone.
    tree.RefreshWindowItems(12, 0);
    ASSERT_NE(tree.ObjectItem(12, 0), nullptr);
    ASSERT_NE(tree.ObjectItem(12, 1), nullptr);
    EXPECT_EQ(tree.ObjectItem(12, 2), nullptr);
    char tag[4] = {};
    // The type tag is asked from the part, so the expected text fixes the layout around it but not
    // the tag itself.
    lamp->GetTypeTag(tag);
    EXPECT_EQ(tree.GetItemText(tree.ObjectItem(12, 0)), std::string(tag) + "_7(MOTOR: 100)(Bottom Layer)");
    // The data packs three values: bit 30 set for an object item, a number from bit 16 up, and the
    // window in the low 16 bits. Here that is 1073741824 + 131072 + 12 = 1073872908. The middle
    // number is 2 although the item's index is 1 and the object's place in the list is 3, so
    // neither can be used in its stead.
    EXPECT_EQ(tree.GetItemData(tree.ObjectItem(12, 1)), DWORD_PTR((1u << 30) + 2u * 65536u + 12u));
    EXPECT_EQ(tree.GetItemText(tree.ObjectItem(12, 1)).Find("(Bottom Layer)"), -1);
    // The lamp moves to the top: the bottom-layer mark moves with the order.
    doc->m_windowObjects[12].RemoveHead();
    // The same lamp is appended again, so the list now runs alarm scan, rectangle, set word, lamp.
    // The mark goes to the set word, the lowest listed part, although two objects without items
    // lie below it.
    doc->m_windowObjects[12].AddTail(lamp);
    tree.RefreshWindowItems(12, 0);
    EXPECT_NE(tree.GetItemText(tree.ObjectItem(12, 0)).Find("_9"), -1);
    EXPECT_NE(tree.GetItemText(tree.ObjectItem(12, 0)).Find("(Bottom Layer)"), -1);
    // A window's items are made when first wanted, whoever asks: the window item's children too.
    tree.RefreshWindowItems(12, 0);
    EXPECT_TRUE(tree.ItemHasChildren(tree.WindowItem(12)));
    EXPECT_NE(tree.GetItemText(tree.GetChildItem(tree.WindowItem(12))).Find("_9"), -1);
    // Window 13 holds no objects, so its item has no children.
    EXPECT_FALSE(tree.ItemHasChildren(tree.WindowItem(13)));
    tree.RefreshWindowItems(12, 1);
    EXPECT_EQ(tree.ObjectItem(12, 0), nullptr);
}

// The texts are made from the document alone, so no frame is built. An open window starts with an
// asterisk and others with a space; a window without a name shows just its number.
TEST_F(FrameTest, WindowItemTextsFollowTheProject) {
    doc->SetWindowExists(11, 1);
    doc->SetWindowName(11, "ALARMS");
    doc->SetWindowOpen(11, 1);
    doc->SetWindowExists(12, 1);
    doc->SetWindowName(12, "PUMPS");
    EXPECT_EQ(CScreenTreeCtrl::WindowItemText(doc.get(), 11), "*11: ALARMS");
    EXPECT_EQ(CScreenTreeCtrl::WindowItemText(doc.get(), 12), " 12: PUMPS");
    EXPECT_EQ(CScreenTreeCtrl::WindowItemText(doc.get(), 13), " 13");
    doc->m_windowNumbering = 1;
    // With the other numbering, window 12 is shown as 3, which fits counting window 10 as 1. Name
    // and leading space stay as they were.
    g_context.SetActiveDoc(doc.get(), 1, 0, 0);
    EXPECT_EQ(CScreenTreeCtrl::WindowItemText(doc.get(), 12), " 3: PUMPS");
}

TEST_F(FrameTest, ContextMenuOfAnUndefinedWindowOffersCreateAndClose) {
    CScreenTreeCtrl& tree = Frame().m_wndScreenTree;
    // The menu follows the selected item: both right clicks below use the same point and differ
    // only in the selection.
    tree.SelectItem(tree.WindowItem(20));
    UiScript ui;
    // Open and Delete are greyed: choosing one fails the script.
    ui.PopupMenu(ID_TREE_CLOSE);
    tree.OnRButtonDown(0, CPoint(5, 5));
    ui.Verify();
    // An object item has no menu.
    AddPart(10, hmi::kBitLamp, 1);
    tree.RefreshWindowItems(10, 0);
    tree.SelectItem(tree.ObjectItem(10, 0));
    // The script is still alive but has no steps left, so a menu opening here would be unexpected.
    tree.OnRButtonDown(0, CPoint(5, 5));
}

TEST_F(FrameTest, DeletingAWindowFromTheTreeAsksFirst) {
    doc->SetWindowExists(15, 1);
    doc->SetWindowName(15, "OLD");
    CScreenTreeCtrl& tree = Frame().m_wndScreenTree;
    // Gives the item its full text, \" 15: OLD\", so that the plain \" 15\" at the end shows that
    // deleting rewrote it.
    tree.SetWindowItemText(15, CScreenTreeCtrl::WindowItemText(doc.get(), 15));
    tree.SelectItem(tree.WindowItem(15));
    UiScript ui;
    ui.PopupMenu(ID_TREE_DELETE);
    // The answer is queued before the click, because the menu and the question both run inside
    // OnRButtonDown.
    ui.MessageBox("Do you want to delete window 15 ? ", IDYES);
    tree.OnRButtonDown(0, CPoint(5, 5));
    ui.Verify();
    EXPECT_FALSE(doc->WindowExists(15));
    EXPECT_EQ(tree.GetItemText(tree.WindowItem(15)), " 15");
}

TEST_F(FrameTest, BarsSelectorsAndTheirProfileKeys) {
    // Key and values must be in place before Frame() is called, since the bars take their first
    // state from the profile while they are created.
    app.SetRegistryKey("Arvelon Labs., Inc. Kaldor 70");
    app.WriteProfileInt("Kaldor70", "Multiplier", 3);
    app.WriteProfileInt("Kaldor70", "ViewStatusBar", 0);
    CMainFrame& main = Frame();
    // The stored multiplier of 3 is not taken over: the editor starts at zoom 1 with the first
    // entry chosen.
    EXPECT_EQ(g_context.m_zoom, 1);
    EXPECT_EQ(main.m_wndStandardBar.m_wndZoomCombo.GetCurSel(), 0);
    EXPECT_EQ(main.m_wndStateBar.m_wndStateCombo.GetCount(), 32);
    CString line;
    main.m_wndStateBar.m_wndStateCombo.GetLBText(31, line);
    EXPECT_EQ(line, "State  31");
    EXPECT_EQ(main.m_wndManagerBar.m_wndFontSizeCombo.GetCount(), 8);
    EXPECT_EQ(main.m_wndManagerBar.m_wndFontSizeCombo.GetCurSel(), 1);
    main.m_wndManagerBar.m_wndFontSizeCombo.GetLBText(1, line);
    EXPECT_EQ(line, "FONT : 16");
    EXPECT_EQ(main.m_wndStandardBar.GetItemID(38), UINT(IDC_ZOOM_COMBO));
    EXPECT_FALSE(main.m_wndStateBar.IsVisible()) << "created hidden from the profile";
    EXPECT_TRUE(main.m_wndStandardBar.IsVisible());
    main.OnCmdMsg(ID_VIEW_STATUS_BAR, 0, nullptr, nullptr);
    EXPECT_TRUE(main.m_wndStateBar.IsVisible());
    // A shown bar is stored as 268435456 and a hidden one as 0. The default of 7 is neither, so a
    // key that was not written would show up as 7.
    EXPECT_EQ(int(app.GetProfileInt("Kaldor70", "ViewStatusBar", 7)), 268435456);
    main.OnCmdMsg(ID_VIEW_DRAW_BAR, 0, nullptr, nullptr);
    EXPECT_EQ(int(app.GetProfileInt("Kaldor70", "ViewDrawBar", 7)), 0);
    EXPECT_GT(g_nFontFaceCount, 0);
    EXPECT_LE(g_nFontFaceCount, 300);
    hmi::test::SaveArtifact(hmi::test::GrabWindow(main), "editor_main_frame.png");
}

// The bars' right-click menu names the six bars, and a bar hidden there is
// saved under the key View's command writes (Standard and Manager are not saved).
TEST_F(FrameTest, TheBarsMenuNamesEachBarAndSavesAsViewDoes) {
    app.SetRegistryKey("Arvelon Labs., Inc. Kaldor 70");
    CMainFrame& main = Frame();
    // Qt hands the menu to the caller, who must delete it.
    const std::unique_ptr<QMenu> menu(main.MainWindow()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    // Finds an entry by its shown text, or gives null when there is none.
    auto entry = [&](const char* title) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action;
        return nullptr;
    };
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator() && action->text() != "Windows")
            titles.push_back(action->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Standard", "Manager", "Draw", "Part1", "Part2", "State"}));
    struct Case {
        const char* title;
        CControlBar& bar;
        const char* key;  // null: not saved
    };
    const Case cases[] = {
        {"Draw", main.m_wndDrawBar, "ViewDrawBar"},        {"Part1", main.m_wndPartBar1, "ViewPartBar"},
        {"Part2", main.m_wndPartBar2, "ViewAuxPartBar"},   {"State", main.m_wndStateBar, "ViewStatusBar"},
        {"Standard", main.m_wndStandardBar, nullptr},      {"Manager", main.m_wndManagerBar, nullptr},
    };
    // Each bar starts visible, so the first trigger hides it and the second brings it back; the
    // stored value must follow both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QAction* action = entry(c.title);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_FALSE(c.bar.IsVisible());
        if (c.key) EXPECT_EQ(int(app.GetProfileInt("Kaldor70", c.key, 7)), 0);
        action->trigger();
        EXPECT_TRUE(c.bar.IsVisible());
        if (c.key) EXPECT_EQ(int(app.GetProfileInt("Kaldor70", c.key, 7)), 268435456);
    }
    // Reading back the default of 7 proves that nothing was written under these names.
    for (const char* key : {"ViewStandardBar", "ViewManagerBar", "ViewToolbar"})
        EXPECT_EQ(int(app.GetProfileInt("Kaldor70", key, 7)), 7) << key;
}

// PortraitName swaps the two sizes, writes a capital X whether the name had x or *, and drops what
// follows the bracket. A name without sizes comes back unchanged.
TEST(ModelDialog, PortraitNamesAndTheLanguageMode) {
    EXPECT_EQ(CModelSelectDialog::PortraitName("KP-70 (640 x 480) TFT"), "KP-70 (480 X 640)");
    EXPECT_EQ(CModelSelectDialog::PortraitName("KP-72 (320 x 240)"), "KP-72 (240 X 320)");
    EXPECT_EQ(CModelSelectDialog::PortraitName("KP-76"), "KP-76");
    // The built-in model names, as the model table spells them.
    const CString builtIn[][2] = {{"HX70T (640 * 480)", "HX70T (480 X 640)"},
                                  {"HX70S (640 * 480)", "HX70S (480 X 640)"},
                                  {"HX70L (320 * 240)", "HX70L (240 X 320)"},
                                  {"HX72S (320 * 240)", "HX72S (240 X 320)"},
                                  {"HX72L (320 * 240)", "HX72L (240 X 320)"}};
    for (const auto& name : builtIn) EXPECT_EQ(CModelSelectDialog::PortraitName(name[0]), name[1]);
    g_context.m_modelNames = {"A (640 x 480)", "B (320 x 240)", "C"};
    // Codes and names go by position: the second name, B, has code 3.
    g_context.m_modelCodes = {0, 3, 5};
    UiScript ui;
    ui.Dialog("IDD_MODEL_SELECT")
        .Choose(IDC_MODEL_COMBO, 1)
        .Choose(IDC_DISPLAY_MODE_COMBO, 1)
        .Then([](CDialog& d) {
            // Runs after display mode 1 was chosen, when the list has been refilled with portrait
            // names.
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_MODEL_COMBO));
            ASSERT_EQ(combo->GetCount(), 3);
            EXPECT_EQ(combo->GetCurSel(), 1) << "the model keeps its place";
            CString name;
            combo->GetLBText(0, name);
            EXPECT_EQ(name, "A (480 X 640)");
            const QImage picture = static_cast<CStatic*>(d.GetDlgItem(IDC_MODEL_PICTURE))->GetBitmap();
            EXPECT_EQ(picture.size(), QSize(48, 36)) << "the panel picture";
        })
        .Choose(IDC_LANGUAGE_MODE_COMBO, 1)
        .Ok();
    CModelSelectDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ui.Verify();
    // The dialog returns the model's code, 3, and not its list position, 1.
    EXPECT_EQ(dialog.m_nModel, 3);
    EXPECT_EQ(dialog.m_nDisplayMode, 1);
    EXPECT_EQ(dialog.m_nModelOption, 4);
    EXPECT_EQ(g_context.m_characterMode, 0);
}

}  // namespace
