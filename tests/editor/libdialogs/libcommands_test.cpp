// The Library commands of the editing view end to end: a selection saved to
// a shape library and to a group library through their dialogs, and placed
// back into another window of the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/libdialogs/libdialogids.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/libraries/grouplib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/drawobject.h"
#include "editor/model/objectservices.h"
#include "editor/model/partobject.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapp.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::UiScript;

namespace {

// Gives the context a group library of its own for each test, next to the shape library in the
// document. The tests queue the answers to the dialogs in a UiScript, run a command of the view,
// which works through them before it returns, and then compare the library or the target window
// with the selection.
class LibraryCommandTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        g_context.m_groupLib = &m_groups;
        // The chosen save slots are globals that a save can change, so each test starts from slot
        // 0 whatever the one before it used.
        g_nShapeSaveLib = 0;
        g_nGroupSaveLib = 0;
    }
    void TearDown() override {
        // The names live in the global context and would reach the next test. The library pointer
        // is cleared as well, because m_groups dies with the fixture.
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
        // The device context is prepared for the view before SetRect uses it.
        CClientDC dc(&view);
        view.PrepareClientDC(&dc);
        // The selection frame is the union of the three objects: left and top from the first
        // rectangle, right from the second, bottom from the display. Saved positions are measured
        // from its corner at (100, 100).
        view.m_edit.SetRect(&dc, 100, 100, 200, 170);
    }

    // The objects of window w other than the window's own attribute object.
    std::vector<CBaseObject*> Placed(int w) const {
        // Walks the list in its own order, so index 0 is the object placed lowest. The window's
        // attribute object is left out, as it would upset the counts.
        std::vector<CBaseObject*> out;
        for (CBaseObject* o : Objects(w))
            if (o->m_type != hmi::kWindowAttribute) out.push_back(o);
        return out;
    }

    CGroupLIB m_groups;
};

// Saves the marked objects as a shape, then places that shape into window 11. A shape takes the
// two drawings and leaves out the numeric display, which is why two objects and not three are
// expected throughout.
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
    // After a successful save the library dialog opens by itself. The script has to close it, or
    // the command would not return.
    ui.Dialog("IDD_SHAPE_LIBRARY").Cancel();
    m_view->OnSaveToShapeLibrary();
    ui.Verify();
    // The save started from slot 0 and ended in slot 3, the one this test has named.
    EXPECT_EQ(g_nShapeSaveLib, 3);
    EXPECT_EQ(m_doc->m_shapeLib.GetStateObjectCount(3, 0, 0), 2);
    // Without the display the drawings span 100 to 200 across and 100 to 160 down, which gives 100
    // by 60 from the origin.
    EXPECT_EQ(m_doc->m_shapeLib.GetStateRect(3, 0, 0), CRect(0, 0, 100, 60));
    EXPECT_STREQ(m_doc->m_shapeLib.GetDescription(3, 0), "pump");

    // The first window's frame is closed before window 11 is opened; from then on m_view is the
    // new view.
    m_frame.reset();
    Open(11);
    ui.Dialog("IDD_SHAPE_LIBRARY").Click(IDC_LIB_PLACE);
    m_view->OnCallShapeLibrary();
    ui.Verify();
    const std::vector<CBaseObject*> placed = Placed(11);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->m_type, hmi::kRectangle);
    EXPECT_EQ(placed[0]->m_rect, CRect(0, 0, 40, 30));
    // The second rectangle lay at (150, 110) to (200, 160); less the corner (100, 100) that is
    // (50, 10) to (100, 60).
    EXPECT_EQ(placed[1]->m_rect, CRect(50, 10, 100, 60));
    EXPECT_TRUE(placed[0]->m_selected && placed[1]->m_selected);
    // The placed objects arrive as a multiple selection, ready to be moved together.
    EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 1);
}

// The same round trip as for shapes, but a group also takes the part, so three objects are saved
// and placed.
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
    // With the display, which reaches down to 170, the group is 70 high where the shape was 60.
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
    // The display's corner (120, 140) less (100, 100) gives (20, 40). Just the corner is compared,
    // as the size may have changed.
    EXPECT_EQ(CPoint(placed[2]->m_rect.left, placed[2]->m_rect.top), CPoint(20, 40));
    EXPECT_NE(dynamic_cast<CPartObject*>(placed[2]), nullptr);
    CRect extent = placed[0]->m_rect;
    // Adds up the rectangles as they were really placed. The members must share one group number
    // and hold this union as group rectangle, so a part that changed size is counted with its new
    // size.
    for (CBaseObject* o : placed) ::UnionRect(&extent, &extent, &o->m_rect);
    for (CBaseObject* o : placed) {
        EXPECT_TRUE(o->m_grouped);
        EXPECT_EQ(o->m_groupNo, placed[0]->m_groupNo);
        EXPECT_EQ(o->m_groupRect, extent);
    }
}

// A group whose rectangle the file holds damaged is not placed, whatever the
// values; the arithmetic of placing takes any of them.
TEST_F(LibraryCommandTest, AGroupWithADamagedRectangleIsNotPlaced) {
    auto box = std::make_unique<CDrawObject>();
    box->m_type = hmi::kRectangle;
    box->m_rect = CRect(10, 10, 40, 30);
    // The object goes into group 4 of library 1, while the unique_ptr here keeps its own.
    m_groups.AddObject(box.get(), CRect(0, 0, 50, 40), 1, 4, 100, 100);
    Open(11);
    // The first two overflow when a size is taken: 50 - (-2147483648) is 2147483698, above the
    // largest int. The third has its left edge to the right of its right edge. The last one's
    // height still fits an int but is far larger than a window.
    for (const CRect& bad : {CRect(INT32_MIN, 0, 50, 40), CRect(0, INT32_MIN, 50, 40), CRect(50, 0, 0, 40),
                             CRect(0, 0, 50, INT32_MAX)}) {
        m_groups.SetGroupRect(bad, 1, 4);
        m_view->PasteGroupFromLibrary(1, 4);
        EXPECT_TRUE(Placed(11).empty()) << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
    }
    // With a sound rectangle the same group is placed, so the refusals above came from the
    // rectangle and not from the object. Its corner is (0, 0), so the box keeps its coordinates.
    m_groups.SetGroupRect(CRect(0, 0, 50, 40), 1, 4);
    m_view->PasteGroupFromLibrary(1, 4);
    ASSERT_EQ(Placed(11).size(), 1u);
    EXPECT_EQ(Placed(11)[0]->m_rect, CRect(10, 10, 40, 30));
}

TEST_F(LibraryCommandTest, SavingToAGroupInUseAsksAndNoKeepsTheDialogOpen) {
    g_context.SetGroupLibName("Pumps", 0);
    MarkThreeObjects();
    auto first = std::make_unique<CDrawObject>();
    first->m_type = hmi::kLine;
    first->m_rect = CRect(0, 0, 5, 5);
    // Fills group 4 of library 0 with a single line, so that saving to it has something to
    // overwrite.
    m_groups.AddObject(first.get(), CRect(0, 0, 5, 5), 0, 4, 100, 100);
    UiScript ui;
    // Ok brings up the question. After No the dialog is still open, so the script needs a further
    // step, Cancel, to close it.
    ui.Dialog("IDD_SAVE_TO_GROUP_LIBRARY").Choose(IDC_SAVE_NUMBER, 4).Ok().Cancel();
    ui.MessageBox("Do you want to overwrite this existing element ?", IDNO);
    m_view->OnSaveToGroupLibrary();
    ui.Verify();
    // One object is still the line; an overwrite would have left the three marked ones.
    EXPECT_EQ(m_groups.m_groupObjects[0][4].GetCount(), 1);
}

// The preview shows the selection wherever it lies in the window, also where
// the preview's own place in the dialog is far from it.
TEST_F(LibraryCommandTest, SavePreviewsShowASelectionAtTheWindowCorner) {
    m_doc->SetShapeLibName("Valves", 0);
    g_context.SetGroupLibName("Pumps", 0);
    CKDView& view = Open(10);
    m_doc->m_currentWindow = 10;
    Put(10, hmi::kRectangle, CRect(0, 0, 40, 30))->m_selected = 1;
    Put(10, hmi::kRectangle, CRect(60, 30, 100, 60))->m_selected = 1;
    view.m_edit.m_bMultiSelect = 1;
    {
        // The inner block ends the device context before the dialogs open.
        CClientDC dc(&view);
        view.PrepareClientDC(&dc);
        view.m_edit.SetRect(&dc, 0, 0, 100, 60);
    }
    // The pixels inside the preview area that are not white.
    auto drawn = [](CDialog& d, int id) {
        // Grabs the whole dialog and counts within the preview's area. The area is turned from
        // screen to dialog coordinates to match the picture, and shrunk by 2 on each side so that
        // the border is not counted. The mask ignores the top byte, which holds no colour in this
        // format.
        const QImage shown = hmi::test::GrabWindow(d).convertToFormat(QImage::Format_RGB32);
        CRect area;
        d.GetDlgItem(id)->GetWindowRect(&area);
        d.ScreenToClient(&area);
        area.DeflateRect(2, 2);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) ++count;
        return count;
    };
    UiScript ui;
    ui.Dialog("IDD_SAVE_TO_SHAPE_LIBRARY")
        .Then([&](CDialog& d) { EXPECT_GT(drawn(d, IDC_SAVE_PREVIEW), 40) << "shape library"; })
        .Cancel();
    m_view->OnSaveToShapeLibrary();
    ui.Dialog("IDD_SAVE_TO_GROUP_LIBRARY")
        .Then([&](CDialog& d) { EXPECT_GT(drawn(d, IDC_SAVE_GROUP_PREVIEW), 40) << "group library"; })
        .Cancel();
    m_view->OnSaveToGroupLibrary();
    ui.Verify();
}

// With a part selected the shape library can assign a shape: OK is shown and placing is disabled.
// The chosen shape ends up in the part's m_shapeLib.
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
    // While the busy flag is set neither command may open a dialog; the script has no steps left
    // to answer one. The flag is cleared again before the fixture closes the view.
    m_view->m_bMacroBusy = 1;
    m_view->OnMacro();
    m_view->OnCallShapeLibrary();
    m_view->m_bMacroBusy = 0;
}

}  // namespace


// ---- Copy and Multi. Copy -----------------------------------------------------

namespace {

// Word addresses written as plain decimal numbers.
class DecimalWords : public CAddressCodec {
public:
    // Takes the leading digits and ignores what follows them, so \"12ab\" gives 12. Text without a
    // number, the empty one included, leaves the end pointer at the start and returns -36 with
    // value 0. The bit is always 0.
    int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, WORD, WORD, BYTE) const override {
        char* end = nullptr;
        value = DWORD(std::strtoul(text, &end, 10));
        bit = 0;
        return end == text.GetString() ? -36 : 1;
    }
    // The reverse of CheckAddress. Together they let a copy's address be read, shifted and written
    // back: \"100\" with a step of 2 becomes \"102\".
    int FormatAddress(BYTE, DWORD value, CString& text, WORD, WORD, int) const override {
        text = CEditorContext::LongToString(LONG(value));
        return 1;
    }
};

using Placement = std::vector<std::pair<CPoint, std::string>>;

// Runs Multi. Copy on a single lamp with a plain decimal address, so that a copy's place and
// address show its turn in the count. The codec is a global pointer, so the earlier one is saved
// and put back.
class MultiCopyTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_savedCodec = hmi::GetAddressCodec();
        hmi::SetAddressCodec(&m_codec);
        m_app.SetRegistryKey("Arvelon Labs., Inc. Kaldor 70");
    }
    void TearDown() override {
        // The codec in use is a member of this fixture, so the global must stop pointing to it
        // before the fixture is destroyed. The zoom is reset because one case changes it.
        hmi::SetAddressCodec(m_savedCodec);
        g_context.m_zoom = 1;
        ViewTest::TearDown();
    }

    // A 10 x 10 word lamp at (x, y) of window 10 reading "100", selected alone.
    CBaseObject* SelectLamp(int x, int y) {
        CKDView& view = Open(10);
        auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kWordLamp, CRect(x, y, x + 10, y + 10), 1));
        lamp->m_addrText[0] = "100";
        view.SelectObject(lamp, 0);
        return lamp;
    }
    // The copies after the source, in list order: top-left and address.
    Placement Copies(const CBaseObject* source) const {
        // Keeps the list order, which is the order in which the copies were made, so comparing
        // with the expected list checks the counting order too.
        Placement out;
        for (CBaseObject* o : Objects(10)) {
            if (o == source || o->m_type != hmi::kWordLamp) continue;
            out.emplace_back(o->m_rect.TopLeft(), std::string(static_cast<CPartObject*>(o)->m_addrText[0]));
        }
        return out;
    }
    // Fills in the dialog and confirms it. With pitch set, the distances run from corner to
    // corner; otherwise they are the gap between neighbours. With btm set the grid is filled
    // downwards first, otherwise to the right.
    void RunMultiCopy(const char* qx, const char* qy, const char* dx, const char* dy, int pitch, int btm,
                      const char* adjust) {
        UiScript ui;
        ui.Dialog("IDD_MULTI_COPY")
            .Type(IDC_MCOPY_QX, qx)
            .Type(IDC_MCOPY_QY, qy)
            .Type(IDC_MCOPY_X, dx)
            .Type(IDC_MCOPY_Y, dy)
            .Check(pitch ? IDC_MCOPY_PITCH : IDC_MCOPY_INTERVAL)
            .Check(btm ? IDC_MCOPY_BTM : IDC_MCOPY_RGT)
            .Choose(IDC_MCOPY_ADJUST, adjust)
            .Ok();
        m_view->OnEditMultiCopy();
        ui.Verify();
    }

    CWinApp m_app{"Kaldor70"};
    DecimalWords m_codec;
    const CAddressCodec* m_savedCodec = nullptr;
};

TEST_F(MultiCopyTest, CopiesFillTheGridInCountingOrderWithShiftedAddresses) {
    struct Case {
        const char* name;
        int x, zoom, pitch, btm;
        const char *qx, *qy, *dx, *dy, *adjust;
        Placement expected;
    };
    // The source takes the grid's first place, so 3 by 2 gives five copies, numbered from one step
    // past 100. In the interval case the 10 wide lamp and a gap of 5 put copies at 15 and 30. Zoom
    // 2 leaves the distances as typed. In the edge case the third column would start at 640, so it
    // is left out and the next copy still gets 102.
    const Case cases[] = {
        {"rows first", 0, 1, 1, 0, "3", "2", "30", "20", "2",
         {{{30, 0}, "102"}, {{60, 0}, "104"}, {{0, 20}, "106"}, {{30, 20}, "108"}, {{60, 20}, "110"}}},
        {"columns first", 0, 1, 1, 1, "3", "2", "30", "20", "1",
         {{{0, 20}, "101"}, {{30, 0}, "102"}, {{30, 20}, "103"}, {{60, 0}, "104"}, {{60, 20}, "105"}}},
        {"interval", 0, 1, 0, 0, "3", "1", "5", "0", "-1", {{{15, 0}, "99"}, {{30, 0}, "98"}}},
        {"zoom 2", 0, 2, 1, 0, "2", "2", "30", "20", "1",
         {{{30, 0}, "101"}, {{0, 20}, "102"}, {{30, 20}, "103"}}},
        // 640 wide: a copy whose right edge reaches 640 is skipped and takes no step.
        {"edge", 600, 1, 1, 0, "3", "2", "20", "20", "1",
         {{{620, 0}, "101"}, {{600, 20}, "102"}, {{620, 20}, "103"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_context.m_zoom = c.zoom;
        // The list holds plain pointers: deleting the objects and emptying the list belong
        // together, before the next lamp is put in.
        for (CBaseObject* o : Objects(10)) delete o;
        m_doc->m_windowObjects[10].RemoveAll();
        CBaseObject* lamp = SelectLamp(c.x, 0);
        RunMultiCopy(c.qx, c.qy, c.dx, c.dy, c.pitch, c.btm, c.adjust);
        EXPECT_EQ(Copies(lamp), c.expected);
        EXPECT_EQ(m_view->m_edit.m_bMultiSelect, 1);
        for (CBaseObject* o : Objects(10)) EXPECT_EQ(o->m_selected, 1);
        // Every copy has an id of its own; one undo step removes them all.
        std::vector<DWORD> ids;
        for (CBaseObject* o : Objects(10)) ids.push_back(o->m_objectId);
        std::sort(ids.begin(), ids.end());
        // In the sorted list equal ids would be neighbours, so finding no such pair means that
        // they all differ.
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        m_doc->m_currentWindow = 10;
        // The current window is set just before, so that the undo applies to window 10. The source
        // lamp remains.
        m_doc->Undo(1);
        EXPECT_EQ(Objects(10).size(), 1u);
        // The view goes with its frame, so the pointer is cleared and the next case opens a new
        // one.
        m_frame.reset();
        m_view = nullptr;
    }
}

// Quantity and address step come from the profile. The X distance is not stored, so the dialog
// shows 30 until 40 is typed. One copy results, at (40, 0) with address 100 - 3 = 97, and OK
// writes the values back.
TEST_F(MultiCopyTest, TheDialogTakesAndKeepsItsValuesInTheProfile) {
    m_app.WriteProfileInt("Kaldor262", "QuantityX", 2);
    m_app.WriteProfileInt("Kaldor262", "QuantityY", 1);
    m_app.WriteProfileInt("Kaldor262", "AdjustValue", -3);
    CBaseObject* lamp = SelectLamp(0, 0);
    UiScript ui;
    ui.Dialog("IDD_MULTI_COPY")
        .Then([](CDialog& d) {
            auto& m = static_cast<CMultiCopyDialog&>(d);
            EXPECT_EQ(m.m_quantityX, 2);
            EXPECT_EQ(m.m_xDistance, 30);
            EXPECT_EQ(m.m_adjust, -3);
        })
        .Type(IDC_MCOPY_X, "40")
        .Ok();
    m_view->OnEditMultiCopy();
    ui.Verify();
    EXPECT_EQ(Copies(lamp), (Placement{{{40, 0}, "97"}}));
    EXPECT_EQ(int(m_app.GetProfileInt("Kaldor262", "XDistance", 0)), 40);
    EXPECT_EQ(int(m_app.GetProfileInt("Kaldor262", "AdjustValue", 0)), -3);

    // Cancel places nothing and writes nothing.
    m_view->SelectObject(lamp, 0);
    UiScript cancel;
    cancel.Dialog("IDD_MULTI_COPY").Type(IDC_MCOPY_X, "50").Cancel();
    m_view->OnEditMultiCopy();
    cancel.Verify();
    // The one copy is from the first run, and the stored distance is still 40 and not the 50 typed
    // before Cancel.
    EXPECT_EQ(Copies(lamp).size(), 1u);
    EXPECT_EQ(int(m_app.GetProfileInt("Kaldor262", "XDistance", 0)), 40);
}

TEST_F(MultiCopyTest, WithoutASelectedObjectNoDialogOpens) {
    Open(10);
    Put(10, hmi::kWordLamp, CRect(0, 0, 10, 10), 1);
    // The lamp is in the window but not selected, so the command has nothing to copy.
    const size_t before = Objects(10).size();
    UiScript ui;  // any dialog would fail the script
    m_view->OnEditMultiCopy();
    ui.Verify();
    EXPECT_EQ(Objects(10).size(), before);
}

TEST_F(MultiCopyTest, CopyTakesTheSelectionIntoTheCopyBuffer) {
    CBaseObject* lamp = SelectLamp(50, 40);
    // Not selected, so it must stay out of the buffer: the count below is 1.
    Put(10, hmi::kRectangle, CRect(200, 200, 220, 220));
    m_view->OnEditCopy();
    EXPECT_EQ(m_doc->GetCopyBufferCount(), 1);
    EXPECT_EQ(lamp->m_selected, 0) << "the single selection is marked only while it is copied";
    const auto* copy = static_cast<const CBaseObject*>(g_context.m_copyBuffer.GetHead());
    // The copy is moved to the origin, from (50, 40) to (0, 0), while the lamp in the window is
    // not the object in the buffer.
    EXPECT_EQ(copy->m_rect.TopLeft(), CPoint(0, 0));
    // The buffer belongs to the global context and would carry the copy into later tests.
    g_context.ClearCopyBuffer();
}

TEST_F(MultiCopyTest, GridSnapSettingsEditTheEditorGrid) {
    Open(10);
    g_context.m_gridX = 12;
    // Cancel comes first, then OK. X is not typed in either round, so the dialog must show 12 both
    // times.
    for (int answer : {IDCANCEL, IDOK}) {
        UiScript ui;
        auto& script = ui.Dialog("IDD_GRID_SNAP")
                           .Then([](CDialog& d) { EXPECT_EQ(static_cast<CGridSnapDialog&>(d).m_gridX, 12); })
                           .Type(IDC_GRID_Y, "7")
                           .Check(IDC_GRID_DISPLAY)
                           .Check(IDC_GRID_SNAP);
        answer == IDOK ? script.Ok() : script.Cancel();
        // Sent by its id, as a menu would send it, so the view's command routing is tested as
        // well.
        m_view->OnCmdMsg(CKDView::kGridSnapCommand, CN_COMMAND, nullptr, nullptr);
        ui.Verify();
    }
    EXPECT_EQ(g_context.m_gridX, 12);
    EXPECT_EQ(g_context.m_gridY, 7);
    EXPECT_EQ(g_context.m_showGrid, 1);
    EXPECT_EQ(g_context.m_snapToGrid, 1);
    EXPECT_EQ(m_view->m_edit.m_bRefreshTreeOnActivate, 0);
}

}  // namespace
