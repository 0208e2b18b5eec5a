// The older build's Tree Bar in a frame of its own: the labels of the
// Objects tree, its refresh per window, the bold selection and the pick that
// reaches the view, and the width it keeps in the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QTabBar>

#include "editor-legacy/projecttreebar.h"
#include "editor/document/kddoc.h"
#include "editor/frame/frameids.h"
#include "editor/model/buildprofile.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/gdi/picture.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/styles.h"
#include "platform/ui/winapp.h"

namespace {

// Holds the last object the bar handed to the view. SetUp clears it, so a non-null value in a test
// comes from a pick made in that test.
CBaseObject* g_picked = nullptr;
void RecordPick(CBaseObject* object) { g_picked = object; }

// The part comes back as a raw pointer: the label test deletes its parts itself, while Fill hands
// them to a window's list in the document.
CPartObject* Part(BYTE type, DWORD id, const char* read = "0", const char* write = "0") {
    auto* part = new CPartObject;
    part->m_type = type;
    part->m_objectId = id;
    part->m_addrText[0] = read;
    part->m_addrText[1] = write;
    return part;
}

// Member order matters here: the bar is declared after the frame and after the array its
// m_pObjects points to, so it is destroyed before both.
class TreeBar : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModelClasses();
        hmi::SelectBuild(hmi::kKaldorProfile);
        g_context.m_plcTypeLib = nullptr;
        g_context.m_restoreOpenWindows = 0;
        // Both profile values are written before CreateInFrame, because the bar takes its opening
        // width from the stored one: 200 opens as 260.
        app.WriteProfileInt("Kaldor", "bViewTreeBar", 1);
        app.WriteProfileInt("Kaldor", "TreeBarWidth", 200);
        ASSERT_TRUE(frame.Create(nullptr, "Kaldor"));
        frame.MainWindow()->setCentralWidget(new QWidget);  // what the windows' area takes
        bar.m_pObjects = &objects;
        ASSERT_TRUE(bar.CreateInFrame(&frame));
        frame.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        doc = new CKDDoc;
        g_context.SetActiveDoc(doc, 0, 0, 0);
        // Cleared again after SetActiveDoc so that each test starts from 0; while the flag is 1,
        // OnSize leaves the stored width alone.
        g_context.m_restoreOpenWindows = 0;
        CProjectTreeBar::s_selectInView = RecordPick;
        g_picked = nullptr;
    }
    void TearDown() override {
        // The context lets go of the document before it is deleted, or it would keep a dangling
        // pointer. The build profile is process-wide, so it is switched back from the one SetUp
        // chose.
        g_context.SetActiveDoc(nullptr, 0, 0, 0);
        delete doc;
        hmi::SelectBuild(hmi::kKaldor70Profile);
    }

    CString ItemText(int i) { return bar.Tree(1)->GetItemText(bar.ObjectItem(i)); }
    bool Bold(int i) { return (bar.Tree(1)->GetItemState(bar.ObjectItem(i), TVIS_BOLD) & TVIS_BOLD) != 0; }
    // Ids run from 0 in list order, so after a refresh item i should carry "_i" in its label; the
    // tests below rely on that match.
    void Fill(int w, int count) {
        for (int i = 0; i < count; ++i) doc->m_windowObjects[size_t(w)].AddTail(Part(hmi::kBitLamp, DWORD(i)));
    }

    CWinApp app{"Kaldor"};
    CFrameWnd frame;
    CProjectTreeBar::ObjectArray objects{};
    CProjectTreeBar bar;
    CKDDoc* doc = nullptr;
};

}  // namespace

TEST_F(TreeBar, ShowsBothTabsAndListsOnlyTheUserWindows) {
    ASSERT_EQ(bar.Tabs().GetItemCount(), 2);
    EXPECT_EQ(bar.Tabs().GetItemText(0), "Windows");
    EXPECT_EQ(bar.Tabs().GetItemText(1), "Objects");
    EXPECT_TRUE(bar.IsVisible());
    for (int n : {0, 1, 2, 3, 5, 7, 8, 9}) EXPECT_EQ(bar.WindowItem(n), nullptr) << n;
    for (int n : {4, 6, 10, 1999}) {
        ASSERT_NE(bar.WindowItem(n), nullptr) << n;
        EXPECT_EQ(bar.Tree(0)->GetItemText(bar.WindowItem(n)), CString(std::to_string(n).c_str()));
    }
    // Before any refresh an item of the Objects tree shows its own index.
    EXPECT_EQ(ItemText(499), "499");
}

// A label is tag, id and addresses. The named part sets m_addrUseTag only for its second address,
// so 40 stays bare and 41 becomes "Speed: 41". The lamp's second address text, "0", does not
// appear at all.
TEST_F(TreeBar, LabelsNameTheTagTheIdAndTheAddresses) {
    auto* named = Part(hmi::kNumericInput, 9, "40", "41");
    named->m_addrUseTag[1] = 1;
    named->m_addrTag[1] = "Speed";
    struct Case {
        CBaseObject* object;
        bool bottom;
        const char* label;
    } cases[] = {
        {Part(hmi::kBitLamp, 3, "100"), true, "BL_3 (100)(Bottom Layer)"},
        {Part(hmi::kBitLamp, 3, "100"), false, "BL_3 (100)"},
        {named, false, "NI_9 (40, Speed: 41)"},
        {Part(hmi::kAlarmScan, 1), false, ""},
        {Part(hmi::kSystemMessage, 1), false, ""},
    };
    auto* box = new CDrawObject;
    box->m_type = hmi::kRectangle;
    EXPECT_EQ(CProjectTreeBar::ObjectLabel(*box, false), "");
    delete box;
    for (const Case& c : cases) {
        char tag[4] = {};
        c.object->GetTypeTag(tag);
        // Only the first two characters are replaced: "BL_3 (100)" keeps "_3 (100)" behind the tag
        // the object reports. An empty expectation stays empty, even where the type has a tag.
        CString expected = c.label;
        // The two letters are the type's own tag.
        if (!expected.IsEmpty()) expected = CString(tag) + expected.Mid(2);
        EXPECT_EQ(CProjectTreeBar::ObjectLabel(*c.object, c.bottom), expected) << int(c.object->m_type);
        delete c.object;
    }
}

TEST_F(TreeBar, AddressCountsOfTheOlderBuild) {
    for (int type = 0; type < 50; ++type) {
        // The first group expects one address, the second two and the remaining types none: 16
        // gives 1, 17 gives 2 and 23 gives 0.
        const int expected = (type >= 13 && type <= 16) || type == 20 || type == 22 || (type >= 24 && type <= 29) ||
                                     type == 31 || type == 33 || type == 36 || type == 39 || type == 41 || type == 43
                                 ? 1
                             : type == 17 || type == 18 || type == 19 || type == 21 || type == 40 ? 2
                                                                                                   : 0;
        EXPECT_EQ(CProjectTreeBar::AddressCount(BYTE(type)), expected) << type;
    }
}

TEST_F(TreeBar, ARefreshRelabelsTheItemsAndTurnsTheRestBackIntoNumbers) {
    Fill(11, 12);
    Fill(12, 5);
    bar.RefreshTreeItems(11);
    EXPECT_EQ(g_nTreeObjectCount, 12);
    EXPECT_NE(ItemText(11).Find("_11"), -1);
    EXPECT_EQ(objects[11], doc->m_windowObjects[11].GetTail());
    // Window 12 has 5 parts where window 11 had 12, so items 5 to 11 must lose both label and
    // pointer; otherwise they would still refer to parts of the window shown before.
    bar.RefreshTreeItems(12);
    EXPECT_EQ(g_nTreeObjectCount, 5);
    EXPECT_NE(ItemText(4).Find("_4"), -1);
    for (int i = 5; i < 12; ++i) {
        EXPECT_EQ(ItemText(i), CString(std::to_string(i).c_str()));
        EXPECT_EQ(objects[size_t(i)], nullptr);
    }
    bar.RefreshTreeItems(13);
    EXPECT_EQ(g_nTreeObjectCount, 0);
    EXPECT_EQ(ItemText(0), "0");
    EXPECT_EQ(objects[0], nullptr);
    // When the project goes, no item keeps a part of it.
    bar.RefreshTreeItems(11);
    bar.ClearObjectItems();
    EXPECT_EQ(g_nTreeObjectCount, 0);
    EXPECT_EQ(ItemText(11), "11");
    EXPECT_EQ(objects[11], nullptr);
}

TEST_F(TreeBar, SixHundredPartsListTheFirst500) {
    // Ids 500 to 599 find no item, and the count reports the 500 listed parts, not the 600 in the
    // window.
    Fill(11, 600);
    bar.RefreshTreeItems(11);
    EXPECT_EQ(g_nTreeObjectCount, 500);
    EXPECT_NE(ItemText(499).Find("_499"), -1);
}

TEST_F(TreeBar, TheSelectedPartIsBoldAndAPickSelectsItInTheView) {
    Fill(11, 3);
    bar.RefreshTreeItems(11);
    CBaseObject* second = objects[1];
    bar.SelectObjectItem(second);
    EXPECT_TRUE(Bold(1));
    EXPECT_FALSE(Bold(0));
    EXPECT_EQ(bar.BoldIndex(), 1);
    bar.SelectObjectItem(objects[2]);
    EXPECT_FALSE(Bold(1));
    EXPECT_TRUE(Bold(2));
    // A part the tree does not list leaves nothing bold.
    CPartObject stranger;
    // The old bold mark must go even when the new part is not found, so item 2 is checked again.
    bar.SelectObjectItem(&stranger);
    EXPECT_FALSE(Bold(2));

    // The user picks the first entry.
    bar.Tree(1)->SelectItem(bar.ObjectItem(2));
    NMHDR header{bar.Tree(1), CProjectTreeBar::kObjectTreeId, TVN_SELCHANGED};
    // The header names no item, so the tree's selection has to move to item 0 before the
    // notification is delivered by hand. Starting from item 2 makes this a real change.
    bar.Tree(1)->SelectItem(bar.ObjectItem(0));
    LRESULT result = 0;
    bar.OnCmdMsg(CProjectTreeBar::kObjectTreeId, int(TVN_SELCHANGED), &header, &result);
    EXPECT_EQ(g_picked, objects[0]);
    EXPECT_EQ(bar.BoldIndex(), 0);
}

namespace {
// A later start of the older build: a main frame of its own whose bar is
// made from the profile, shown and laid out. Its client width.
int StartAgain() {
    CFrameWnd frame;
    EXPECT_TRUE(frame.Create(nullptr, "Kaldor"));
    frame.MainWindow()->setCentralWidget(new QWidget);
    // The frame is wide enough for the widest bar expected below, 330 pixels.
    frame.MoveWindow(0, 0, 1000, 700);
    CProjectTreeBar::ObjectArray objects{};
    CProjectTreeBar bar;
    bar.m_pObjects = &objects;
    EXPECT_TRUE(bar.CreateInFrame(&frame));
    frame.ShowWindow(SW_SHOW);
    // The layout has to run before the client width is read.
    QApplication::processEvents();
    CRect client;
    bar.GetClientRect(&client);
    return client.Width();
}
}  // namespace

// The bar opens 1.3 times as wide as the stored width; starts in which
// nobody resizes it store back the width they read, however many there are.
TEST_F(TreeBar, StartsWithoutAResizeStoreBackTheWidthTheyRead) {
    EXPECT_EQ(app.GetProfileInt("Kaldor", "TreeBarWidth", 0), 200u) << "the fixture's start";
    // The division truncates: 203 opens as 263, and 263 * 10 / 13 is 202. A bar that stored its
    // width converted back this way would shrink at every start, which the three starts would
    // show; 200 converts both ways exactly.
    for (int width : {200, 203, 254}) {
        app.WriteProfileInt("Kaldor", "TreeBarWidth", width);
        for (int start = 1; start <= 3; ++start) {
            EXPECT_EQ(StartAgain(), width * 13 / 10) << width << ", start " << start;
            EXPECT_EQ(app.GetProfileInt("Kaldor", "TreeBarWidth", 0), UINT(width)) << width << ", start " << start;
        }
    }
}

// A width the user gives the bar is the width it opens with next time.
TEST_F(TreeBar, TheWidthIsKeptUnlessAProjectIsOpening) {
    // To open at 321 again the stored width must be 247, since 247 * 13 / 10 is 321 while 246
    // gives 319. Rounding down on storing would therefore fail the last check.
    bar.OnSize(0, 321, 400);
    const UINT stored = app.GetProfileInt("Kaldor", "TreeBarWidth", 0);
    g_context.m_restoreOpenWindows = 1;
    bar.OnSize(0, 150, 400);
    EXPECT_EQ(app.GetProfileInt("Kaldor", "TreeBarWidth", 0), stored);
    g_context.m_restoreOpenWindows = 0;
    EXPECT_EQ(StartAgain(), 321);
}

// The tabs show the pictures of bitmap 255, 16 pixels each, its light grey
// see-through; both trees have the sunken client edge.
TEST_F(TreeBar, TheTabsShowTheirPicturesAndTheTreesASunkenEdge) {
    const QImage strip = hmi::gdi::FindPicture(IDB_TREE_TABS);
    auto* tabs = qobject_cast<QTabBar*>(bar.Tabs().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(tabs->tabIcon(i).isNull()) << i;
        ASSERT_FALSE(strip.isNull());
        // The ratio of 1.0 asks for one image pixel per picture pixel, so the comparison does not
        // depend on the screen's scale.
        const QImage shown = tabs->tabIcon(i).pixmap(QSize(16, strip.height()), 1.0).toImage();
        ASSERT_EQ(shown.size(), QSize(16, strip.height()));
        int clear = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < 16; ++x) {
                // The strip holds the pictures side by side, so picture 1 starts at x = 16.
                const QRgb drawn = strip.pixel(16 * i + x, y);
                if (qRed(drawn) == 0xC0 && qGreen(drawn) == 0xC0 && qBlue(drawn) == 0xC0) {
                    EXPECT_EQ(qAlpha(shown.pixel(x, y)), 0) << i << ": " << x << "," << y;
                    ++clear;
                } else {
                    // The comparison includes alpha, so a pixel of another colour must keep its
                    // opacity as well as its colour.
                    EXPECT_EQ(shown.pixel(x, y), drawn) << i << ": " << x << "," << y;
                }
            }
        // Without a grey pixel in the picture the loop would pass and prove nothing about
        // transparency.
        EXPECT_GT(clear, 0) << i;
        auto* tree = qobject_cast<QFrame*>(bar.Tree(i)->GetQWidget());
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->frameShape(), QFrame::WinPanel) << i;
        EXPECT_EQ(tree->frameShadow(), QFrame::Sunken) << i;
        EXPECT_EQ(tree->frameWidth(), 2) << i;
    }
}
