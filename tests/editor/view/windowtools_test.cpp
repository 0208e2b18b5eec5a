// Window Copy and Find/Replace Address on real project files: the dialogs
// driven by script against the open project, other projects written to and
// read back from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/drawattributes.h"
#include "editor/view/findreplacedialog.h"
#include "editor/view/kdview.h"
#include "editor/view/windowcopydialog.h"
#include "editor/view/windowtoolids.h"
#include "platform/test/uiscript.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "tests/editor/libraries/plctypetext.h"
#include "tests/editor/ui/dialogfixture.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using plctest::Row;

namespace {

// Has to match the dialog's wording exactly, abbreviation included, because the script expects
// this text.
constexpr const char* kSameWindow = "Desti. window must be different from source window !";

// Opens a project with window 10 defined and one PLC type of two bit devices (LB, X) and two word
// devices (LW, DM). Further windows, parts and source projects are added by the single tests.
class WindowToolsTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        plctest::ParseText(m_plc, plctest::File({plctest::Block(
                                      {"1", "Test PLC"},
                                      {Row("B", "LB", "0"), Row("W", "LW", "8"), Row("B", "X", "10"),
                                       Row("W", "DM", "20")})}));
        // The library pointer is global, so the old one is kept here and put back in TearDown
        // before the fixture, and m_plc with it, goes away.
        m_savedPlc = g_context.m_plcTypeLib;
        g_context.m_plcTypeLib = &m_plc;
        m_doc->m_plcTypeIndex = 0;
        m_ownPath = m_programDir + "/Project/own.qpj";
        // Names the project without writing a file, so a copy from m_ownPath has to take its
        // objects from the open document.
        m_doc->SetPathName(m_ownPath.c_str(), FALSE);
        Define(*m_doc, 10, "MAIN");
    }
    void TearDown() override {
        g_context.m_plcTypeLib = m_savedPlc;
        ViewTest::TearDown();
    }

    static void Define(CKDDoc& doc, int w, const char* name, int width = 640, int height = 480) {
        doc.SetWindowExists(w, 1);
        doc.SetWindowName(w, name);
        doc.SetWindowSize(w, width, height);
    }
    // Types from 10 up are parts and lower ones drawings. The class created must agree with the
    // type, because tests and editor cast on the strength of m_type.
    static CBaseObject* PutInto(CKDDoc& doc, int w, BYTE type, const CRect& r) {
        CBaseObject* object = type >= 10 ? static_cast<CBaseObject*>(new CPartObject) : new CDrawObject;
        object->m_type = type;
        object->m_rect = r;
        doc.m_windowObjects[size_t(w)].AddTail(object);
        return object;
    }
    // A second project written to the Project folder.
    std::string Write(CKDDoc& doc, const char* name) {
        const std::string path = m_programDir + "/Project/" + name;
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the caller gets its path.
        std::ofstream(path, std::ios::binary) << doctest::Save(doc);
        return path;
    }
    // A project whose window 10, "OTHER" of 320 x 240, holds an ellipse.
    std::string WriteOther(const char* name) {
        CKDDoc other;
        Define(other, 10, "OTHER", 320, 240);
        PutInto(other, 10, hmi::kEllipse, CRect(10, 10, 50, 50));
        return Write(other, name);
    }
    // Runs Window Copy from `path` window `source` onto `dest` (internal
    // numbers), answering the overwrite question with Yes; true on IDOK.
    bool Copy(const std::string& path, int source, int dest, UiScript& ui) {
        // Only the dialog is scripted here. When the destination already exists, the caller must
        // queue the overwrite question on `ui` before calling, and an undefined destination needs
        // none. The source number is typed unconverted, so this suits projects whose shown numbers
        // equal the internal ones.
        CWindowCopyDialog dialog;
        dialog.m_strSourcePath = m_ownPath.c_str();
        dialog.m_nDestWindow = dest;
        ui.Dialog("IDD_WINDOW_COPY")
            .Type(IDC_WC_SOURCE_PATH, path.c_str())
            .Type(IDC_WC_SOURCE_WINDOW, std::to_string(source).c_str())
            .Ok();
        return dialog.DoModal() == IDOK;
    }
    // Adds a part with one address in `slot`. `type` must be 10 or more, or the cast below would
    // be wrong, and `device` must be one of the names given in SetUp.
    CPartObject& Part(int w, BYTE type, const char* device, const char* text, int slot = 0) {
        auto& part = *static_cast<CPartObject*>(Put(w, type, CRect(10, 10, 60, 40)));
        // Put has already appended the part, hence the minus one: the first part of an empty
        // window gets id 0, the next 1. Result lines such as ND_0 and NE_1 rely on this.
        part.m_objectId = DWORD(m_doc->m_windowObjects[size_t(w)].GetCount() - 1);
        part.m_addrDevice[size_t(slot)] = BYTE(m_plc.FindDeviceCodeByName(0, device));
        part.m_addrText[size_t(slot)] = text;
        return part;
    }
    static std::vector<std::string> Lines(CDialog& d) { return uitest::ListLines(d, IDC_FR_RESULTS); }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

    // A member rather than a local, because the global context points at it for the whole test.
    CPLCTypeLIB m_plc;
    CPLCTypeLIB* m_savedPlc = nullptr;
    std::string m_ownPath;
};

// ---- Window Copy -------------------------------------------------------------------------

// A source project named in another alphabet, typed key by key, is read
// under the name typed, never with '?' in place of its letters.
TEST_F(WindowToolsTest, ASourceProjectNamedInAnotherAlphabetIsCopied) {
    // Written as byte escapes so that the name does not depend on the encoding of this source.
    const std::string otherPath = WriteOther("\xD0\xB4\xD1\x80\xD1\x83\xD0\xB3\xD0\xBE\xD0\xB9.qpj");
    UiScript ui;
    CWindowCopyDialog dialog;
    // Window 12 is not defined yet, so no overwrite question is expected and none is scripted.
    dialog.m_nDestWindow = 12;
    ui.Dialog("IDD_WINDOW_COPY")
        .TypeKeys(IDC_WC_SOURCE_PATH, otherPath.c_str())
        .Type(IDC_WC_SOURCE_WINDOW, "10")
        .Ok();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ui.Verify();
    // Compares bytes, so one letter lost on the way through the edit control would fail here.
    EXPECT_EQ(std::string(dialog.m_strSourcePath), otherPath);
    EXPECT_STREQ(m_doc->GetWindowName(12), "OTHER");
}

TEST_F(WindowToolsTest, TheSameWindowOfTheOpenProjectIsRefusedAndAnotherProjectsIsCopied) {
    Put(10, hmi::kRectangle, CRect(1, 1, 5, 5));
    const std::string otherPath = WriteOther("other.qpj");

    UiScript ui;
    CWindowCopyDialog dialog;
    dialog.m_strSourcePath = m_ownPath.c_str();
    dialog.m_nDestWindow = 10;
    // Message boxes are queued in the order they must appear: the refusal answers the first Ok,
    // the overwrite question the second. The refusal therefore has to come before any question
    // about overwriting.
    ui.MessageBox(kSameWindow);
    ui.MessageBox("Do you want to overwrite window 10 ?", IDYES);
    ui.Dialog("IDD_WINDOW_COPY")
        .Then([](CDialog& d) {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_WC_DEST_WINDOW));
            // 10 to 1999 makes 1990 entries, and windows 4 and 6 bring them to 1992.
            EXPECT_EQ(combo->GetCount(), 1992) << "4, 6 and 10 to 1999, defined or not";
            CString text;
            combo->GetLBText(combo->GetCurSel(), text);
            EXPECT_STREQ(text, "10");
        })
        // The open project under another spelling of its path.
        .Type(IDC_WC_SOURCE_PATH, (m_programDir + "/Project/../Project/./own.qpj").c_str())
        .Ok()
        .Then([&](CDialog& d) { EXPECT_TRUE(d.IsWindowVisible()) << "the refusal keeps the dialog open"; })
        .Type(IDC_WC_SOURCE_PATH, otherPath.c_str())
        .Ok();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ui.Verify();
    // The flag describes the path accepted last, not the refused one, which did name the open
    // project.
    EXPECT_EQ(dialog.m_bSameFile, 0);
    // The other window's attribute object and ellipse replace the rectangle.
    ASSERT_EQ(Objects(10).size(), 2u);
    // WriteOther puts in only the ellipse. The attribute object belongs to window 10 of the other
    // project and comes first in its list.
    EXPECT_EQ(Objects(10)[0]->m_type, hmi::kWindowAttribute);
    EXPECT_EQ(Objects(10)[1]->m_type, hmi::kEllipse);
    // Copied objects arrive selected.
    EXPECT_EQ(Objects(10)[1]->m_selected, 1u);
    EXPECT_STREQ(m_doc->GetWindowName(10), "OTHER");
    EXPECT_EQ(m_doc->GetWindowSize(10).cx, 320);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WindowToolsTest, OnlyObjectsEndingInsideTheDestinationAreCopiedFromAnotherProject) {
    // This size, not the 640 x 480 of the source, decides which objects fit, although the copy
    // then replaces it.
    Define(*m_doc, 12, "SMALL", 320, 240);
    CKDDoc other;
    Define(other, 11, "WIDE");
    // Two pairs around the limits of 320 x 240: a right edge of 320 or a bottom of 240 is out, 319
    // and 239 are still in. The kept ones must also stay in their original order.
    for (const CRect& r : {CRect(0, 0, 320, 10), CRect(0, 0, 319, 10), CRect(0, 0, 10, 240), CRect(0, 0, 10, 239)})
        PutInto(other, 11, hmi::kRectangle, r);
    UiScript ui;
    ui.MessageBox("Do you want to overwrite window 12 ?", IDYES);
    ASSERT_TRUE(Copy(Write(other, "wide.qpj"), 11, 12, ui));
    ui.Verify();
    std::vector<CRect> kept;
    for (CBaseObject* o : Objects(12)) kept.push_back(o->m_rect);
    EXPECT_EQ(kept, (std::vector<CRect>{CRect(0, 0, 319, 10), CRect(0, 0, 10, 239)}));
    EXPECT_EQ(m_doc->GetWindowSize(12).cx, 640) << "the source's size comes with the copy";
}

TEST_F(WindowToolsTest, LibrarySlotsOfPartsFollowTheLibraryNames) {
    // The same names sit in different slots in the two projects: PUMPS in 0 here and 3 there,
    // VALVES in 2 here and 7 there. MOTORS exists only in the source.
    m_doc->SetBitmapLibName("PUMPS", 0);
    m_doc->SetShapeLibName("VALVES", 2);
    CKDDoc other;
    Define(other, 10, "LIBS");
    other.SetBitmapLibName("PUMPS", 3);
    other.SetBitmapLibName("MOTORS", 4);
    other.SetShapeLibName("VALVES", 7);
    struct Case {
        BYTE bitmap, shape, bitmapAfter, shapeAfter;
    };
    // Traced per row: 3 is PUMPS and becomes 0, 7 is VALVES and becomes 2. 4 is MOTORS, unknown to
    // the destination, and 5 has no name, so both become 100. 50 and 85 pass unchanged. 120
    // becomes 100, and 100 stays 100.
    const Case cases[] = {{3, 7, 0, 2}, {4, 5, 100, 100}, {50, 85, 50, 85}, {120, 100, 100, 100}};
    for (const Case& c : cases) {
        auto* part = static_cast<CPartObject*>(PutInto(other, 10, hmi::kBitmap, CRect(1, 1, 20, 20)));
        part->m_bitmapLib = c.bitmap;
        part->m_shapeLib = c.shape;
    }
    // Drawings keep their numbers.
    PutInto(other, 10, hmi::kRectangle, CRect(1, 1, 20, 20))->m_bitmapLib = 3;
    UiScript ui;
    ui.MessageBox("Do you want to overwrite window 10 ?", IDYES);
    ASSERT_TRUE(Copy(Write(other, "libs.qpj"), 10, 10, ui));
    ui.Verify();
    const auto objects = Objects(10);
    ASSERT_EQ(objects.size(), std::size(cases) + 2) << "the window attributes, the parts and the drawing";
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Skips the window attributes at index 0, so that the parts line up with `cases`.
        const auto* part = static_cast<CPartObject*>(objects[i + 1]);
        EXPECT_EQ(part->m_bitmapLib, cases[i].bitmapAfter) << i;
        EXPECT_EQ(part->m_shapeLib, cases[i].shapeAfter) << i;
    }
    // As a part's bitmap library, 3 would have become 0, as in the first case.
    EXPECT_EQ(objects.back()->m_bitmapLib, 3);
}

TEST_F(WindowToolsTest, GroupsTakeNumbersFreeInTheDestinationWindow) {
    // The window being edited uses groups 0 and 1; the destination is another one.
    for (DWORD g : {0u, 1u}) {
        CBaseObject* o = Put(10, hmi::kRectangle, CRect(1, 1, 5, 5));
        o->m_grouped = 1;
        o->m_groupNo = g;
    }
    m_doc->m_currentWindow = 10;
    Define(*m_doc, 11, "SOURCE");
    // Two objects share group 5 with one of group 7 between them, so the copy has to remember
    // which new number it gave to 5.
    for (DWORD g : {5u, 7u, 5u}) {
        CBaseObject* o = Put(11, hmi::kRectangle, CRect(1, 1, 5, 5));
        o->m_grouped = 1;
        o->m_groupNo = g;
    }
    UiScript ui;
    ASSERT_TRUE(Copy(m_ownPath, 11, 12, ui));
    ui.Verify();
    std::vector<DWORD> groups;
    for (CBaseObject* o : Objects(12)) groups.push_back(o->m_groupNo);
    // 5 becomes 0, 7 becomes 1, and the second 5 finds 0 again, so the objects grouped together
    // stay together.
    EXPECT_EQ(groups, (std::vector<DWORD>{0, 1, 0}));
    EXPECT_EQ(Objects(11)[0]->m_groupNo, 5u) << "the source keeps its groups";
}

TEST_F(WindowToolsTest, AnEmptyWindowCopiedWithinTheProjectDefinesTheDestination) {
    // No object is put into this window, so existence, name and size are all there is to copy, and
    // an empty object list must not count as a failure.
    Define(*m_doc, 11, "EMPTY", 400, 300);
    UiScript ui;
    ASSERT_TRUE(Copy(m_ownPath, 11, 12, ui));
    ui.Verify();
    EXPECT_TRUE(m_doc->WindowExists(12));
    EXPECT_TRUE(Objects(12).empty());
    EXPECT_STREQ(m_doc->GetWindowName(12), "EMPTY");
    EXPECT_EQ(m_doc->GetWindowSize(12).cy, 300);
}

TEST_F(WindowToolsTest, AnUnreadableSourceOrAMissingWindowLeavesTheProjectAsItWas) {
    Put(10, hmi::kRectangle, CRect(1, 1, 5, 5));
    CKDDoc other;
    Define(other, 10, "OTHER");
    for (int i = 0; i < 20; ++i) PutInto(other, 10, hmi::kEllipse, CRect(i, i, 50, 50));
    const std::string whole = doctest::Save(other);
    const std::string truncated = m_programDir + "/Project/truncated.qpj";
    // Keeps the first three quarters of the bytes, so the file begins like a real project and
    // breaks off inside its data.
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() * 3 / 4);
    const std::string intact = Write(other, "intact.qpj");
    // Taken once the open project is fully set up. The comparison at the end then covers
    // everything that is saved, not just window 10.
    const std::string before = doctest::Save(*m_doc);
    // Defining the window and adding the rectangle are changes as well, so the flag is cleared for
    // the last check to speak of the dialog alone.
    m_doc->SetModifiedFlag(FALSE);

    UiScript ui;
    CWindowCopyDialog dialog;
    dialog.m_strSourcePath = truncated.c_str();
    dialog.m_nDestWindow = 10;
    // The question precedes the reading of the source, so each of the two Oks brings a question
    // and then an error. Saying Yes must still leave the old window alone when the source turns
    // out unusable.
    ui.MessageBox("Do you want to overwrite window 10 ?", IDYES);
    ui.MessageBox(("Can't read the project " + truncated + " !").c_str());
    ui.MessageBox("Do you want to overwrite window 10 ?", IDYES);
    ui.MessageBox(("The project " + intact + " has no window 12 !").c_str());
    ui.Dialog("IDD_WINDOW_COPY")
        .Type(IDC_WC_SOURCE_WINDOW, "10")
        .Ok()
        .Type(IDC_WC_SOURCE_PATH, intact.c_str())
        .Type(IDC_WC_SOURCE_WINDOW, "12")
        .Ok()
        .Then([](CDialog& d) { EXPECT_TRUE(d.IsWindowVisible()); })
        .Cancel();
    // Neither error closes the dialog, so the script has to cancel it.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ui.Verify();
    EXPECT_EQ(doctest::Save(*m_doc), before);
    EXPECT_FALSE(m_doc->IsModified());
}

// With numbering from one, window 10 is shown as 1. A shown number n stands for internal window n
// + 9, so 13 appears as 4 and a typed 2 means 11.
TEST_F(WindowToolsTest, NumbersFromOneAreShownAndTypedAsTheUserCountsThem) {
    m_doc->m_windowNumbering = 1;
    g_context.SetActiveDoc(m_doc.get(), 1, 0, 0);
    Define(*m_doc, 11, "SECOND");
    Put(11, hmi::kRectangle, CRect(1, 1, 5, 5));
    UiScript ui;
    CWindowCopyDialog dialog;
    dialog.m_strSourcePath = m_ownPath.c_str();
    // The dialog's members use internal numbers, and only its controls show the user's counting.
    dialog.m_nDestWindow = 13;
    ui.Dialog("IDD_WINDOW_COPY")
        .Then([](CDialog& d) {
            CString text;
            d.GetDlgItem(IDC_WC_SOURCE_WINDOW)->GetWindowText(text);
            EXPECT_STREQ(text, "1");
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_WC_DEST_WINDOW));
            combo->GetLBText(combo->GetCurSel(), text);
            EXPECT_STREQ(text, "4");
        })
        .Type(IDC_WC_SOURCE_WINDOW, "2")
        .Ok();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dialog.m_nSourceWindow, 11);
    // Within the project only the rectangle is there to copy, since window 11 was given no
    // attribute object.
    EXPECT_EQ(Objects(13).size(), 1u);
}

TEST_F(WindowToolsTest, BrowseChoosesTheSourceProject) {
    // This file is never created. Choosing it must only fill in the path, as the source is read on
    // Ok and the script cancels.
    const std::string chosen = m_programDir + "/Project/chosen.qpj";
    UiScript ui;
    // The file dialog opens from inside the Browse click, so its answer has to be queued before
    // the main dialog runs.
    ui.FileDialog(chosen.c_str());
    ui.Dialog("IDD_WINDOW_COPY")
        .Click(IDC_WC_BROWSE)
        .Then([&](CDialog& d) {
            CString text;
            d.GetDlgItem(IDC_WC_SOURCE_PATH)->GetWindowText(text);
            EXPECT_EQ(std::string(text), chosen);
        })
        .Cancel();
    CWindowCopyDialog dialog;
    dialog.m_strSourcePath = m_ownPath.c_str();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ui.Verify();
    // A label and its pattern separated by bars, as MFC file dialogs take them, offering project
    // files and nothing else.
    EXPECT_EQ(ui.FileFilters(), std::vector<std::string>{"QProject.(*.qpj)|*.qpj|"});
}

TEST_F(WindowToolsTest, TheViewRemembersTheDestinationAndRefreshesItsOwnWindow) {
    Define(*m_doc, 11, "SOURCE");
    Put(11, hmi::kRectangle, CRect(1, 1, 5, 5));
    Define(*m_doc, 12, "TARGET");
    Put(12, hmi::kEllipse, CRect(1, 1, 5, 5));
    // The view shows the very window that is about to be overwritten, the case in which it could
    // be left holding a deleted object.
    CKDView& view = Open(12);
    // Hits the ellipse at (1, 1) to (5, 5). The assertion after it makes sure that something is
    // selected, or the empty tracker at the end would prove nothing.
    Click(CPoint(3, 3));
    ASSERT_FALSE(Tracker().IsRectEmpty());
    // The view takes the destination to offer from this field, and the dialog's combo must then
    // show 12.
    m_doc->m_windowCopySource = 12;
    UiScript ui;
    ui.MessageBox("Do you want to overwrite window 12 ?", IDYES);
    ui.Dialog("IDD_WINDOW_COPY")
        .Then([](CDialog& d) {
            CString text;
            d.GetDlgItem(IDC_WC_SOURCE_PATH)->GetWindowText(text);
            EXPECT_NE(text.Find("own.qpj"), -1);
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_WC_DEST_WINDOW));
            combo->GetLBText(combo->GetCurSel(), text);
            EXPECT_STREQ(text, "12");
        })
        .Type(IDC_WC_SOURCE_WINDOW, "11")
        .Ok();
    // Sent through command routing as a menu choice would be, so the handler's own work before and
    // after the dialog is tested too.
    view.OnCmdMsg(CKDView::kWindowCopyCommand, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(m_doc->m_windowCopySource, 12);
    EXPECT_EQ(Objects(12).size(), 1u);
    EXPECT_EQ(Objects(12)[0]->m_type, hmi::kRectangle);
    EXPECT_TRUE(Tracker().IsRectEmpty()) << "the selection named an object that is gone";
    EXPECT_NE(std::find(m_refreshed.begin(), m_refreshed.end(), 12), m_refreshed.end());
}

TEST_F(WindowToolsTest, WindowCopyEndsTheDrawingToolAndClosesItsAttributesBar) {
    CBaseObject drawTemplate;
    // The context gets only a pointer to this local, so the local has to exist for as long as the
    // drawing tool may use it.
    g_context.m_drawTemplate = &drawTemplate;
    CKDView& view = Open(10);
    view.SelectTool(hmi::kLine);
    ASSERT_TRUE(view.AttributesBar()->IsWindow());
    UiScript ui;
    // Cancelling is enough: the tool must end because the command was given, whether or not a
    // window is copied.
    ui.Dialog("IDD_WINDOW_COPY").Cancel();
    view.OnCmdMsg(CKDView::kWindowCopyCommand, int(CN_COMMAND), nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(m_doc->m_currentTool, 0);
    EXPECT_FALSE(view.AttributesBar()->IsWindow());
    // The template dies with this function, and the global must not go on pointing at it.
    g_context.m_drawTemplate = nullptr;
}

// ---- Find and Replace -----------------------------------------------------------------------

TEST_F(WindowToolsTest, ASubstringReplaceRewritesEveryMatchOfTheChosenDevice) {
    Define(*m_doc, 12, "A");
    Define(*m_doc, 3, "LIST");
    Part(12, hmi::kNumericDisplay, "DM", "100");
    CPartObject& input = Part(12, hmi::kNumericInput, "DM", "1010");
    // A second address of the same device in slot 1. Its text "5" does not contain "10", so it
    // must neither be listed nor changed.
    input.m_addrDevice[1] = BYTE(m_plc.FindDeviceCodeByName(0, "DM"));
    input.m_addrText[1] = "5";
    Part(12, hmi::kNumericDisplay, "LW", "100");
    Part(3, hmi::kNumericDisplay, "DM", "100");  // windows 0 to 3 are never searched
    // This part and the two after it carry the same DM 100, but a tag address, a nonzero m_addrAux
    // or a drawing's type each keeps a part out of the results.
    Part(12, hmi::kNumericDisplay, "DM", "100").m_addrUseTag[0] = 1;
    Part(12, hmi::kNumericDisplay, "DM", "100").m_addrAux[0] = 1;
    Part(12, hmi::kNumericDisplay, "DM", "100").m_type = hmi::kRectangle;  // a drawing's type is never searched

    UiScript ui;
    CFindReplaceAddressDialog dialog(*m_doc);
    ui.Dialog("IDD_FIND_REPLACE_ADDRESS")
        .Then([](CDialog& d) {
            // Bit is the initial choice, which is why tests on X and LB do not set it while those
            // on DM and LW check Word first.
            EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(IDC_FR_BIT))->GetCheck(), 1);
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE));
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE_ALL));
            auto* windows = static_cast<CComboBox*>(d.GetDlgItem(IDC_FR_WINDOW));
            // Window 5, where a new project keeps its system messages, is defined too.
            ASSERT_EQ(windows->GetCount(), 4) << "All, 5, 10 and 12";
        })
        .Check(IDC_FR_WORD)
        .Choose(IDC_FR_FIND_DEVICE, "DM")
        .Choose(IDC_FR_REPLACE_DEVICE, "DM")
        .Type(IDC_FR_FIND_ADDRESS, "10")
        .Type(IDC_FR_REPLACE_ADDRESS, "20")
        .Click(IDC_FR_FIND)
        .Then([](CDialog& d) {
            // A line gives the window, the part's name with its id, and the device with its
            // address. Only two of the DM parts qualify.
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"WINDOW_0012 :\tND_0\tDM100", "WINDOW_0012 :\tNE_1\tDM1010"}));
            EXPECT_TRUE(Enabled(d, IDC_FR_REPLACE_ALL));
        })
        .Click(IDC_FR_REPLACE_ALL)
        .Then([](CDialog& d) {
            // The lines are rewritten in place: 100 becomes 200 and 1010 becomes 2020, both
            // matches in the text being replaced. With nothing left to do, the two buttons go off.
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"WINDOW_0012 :\tND_0\tDM200", "WINDOW_0012 :\tNE_1\tDM2020"}));
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE));
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE_ALL));
        })
        .Ok();
    dialog.DoModal();
    ui.Verify();
    std::vector<std::string> texts;
    for (int w : {12, 3})
        for (CBaseObject* o : Objects(w))
            if (o->m_type >= 10) texts.emplace_back(static_cast<CPartObject*>(o)->m_addrText[0]);
    // Window 12 gives the two replaced texts, then the LW, tag and m_addrAux parts unchanged; the
    // part with the drawing's type is skipped by the filter above. The last 100 is window 3's.
    EXPECT_EQ(texts, (std::vector<std::string>{"200", "2020", "100", "100", "100", "100"}));
    EXPECT_STREQ(static_cast<CPartObject*>(Objects(12)[1])->m_addrText[1], "5");
    EXPECT_TRUE(m_doc->IsModified());
}

// The replacement "11" itself contains the searched "1", so an address replaced once would match
// again. Every result line may therefore be used up only once.
TEST_F(WindowToolsTest, ASingleReplaceRewritesTheSelectedAddressOnlyOnce) {
    Define(*m_doc, 12, "A");
    Part(12, hmi::kBitLamp, "X", "100");
    Part(12, hmi::kBitLamp, "X", "10");
    Part(12, hmi::kBitLamp, "LB", "1");
    UiScript ui;
    CFindReplaceAddressDialog dialog(*m_doc);
    ui.Dialog("IDD_FIND_REPLACE_ADDRESS")
        .Choose(IDC_FR_FIND_DEVICE, "X")
        .Choose(IDC_FR_REPLACE_DEVICE, "X")
        .Type(IDC_FR_FIND_ADDRESS, "1")
        .Type(IDC_FR_REPLACE_ADDRESS, "11")
        .Click(IDC_FR_FIND)
        .Click(IDC_FR_REPLACE)
        .Then([](CDialog& d) {
            // A single replacement rules out Replace All for this result list, while Replace stays
            // on for the remaining lines.
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE_ALL));
            EXPECT_TRUE(Enabled(d, IDC_FR_REPLACE));
            // No line had been chosen before the first Replace, so it acted on the first one: the
            // single "1" in 100 became "11".
            EXPECT_EQ(Lines(d)[0], "WINDOW_0012 :\tBL_0\tX1100");
        })
        // The first line's new address would still match "1"; the second
        // line's own address is the one replaced.
        .Choose(IDC_FR_RESULTS, 1)
        .Click(IDC_FR_REPLACE)
        .Choose(IDC_FR_RESULTS, 0)
        .Click(IDC_FR_REPLACE)
        .Ok();
    dialog.DoModal();
    ui.Verify();
    const auto objects = Objects(12);
    // Replacing this line again would have turned 1100 into 111100.
    EXPECT_STREQ(static_cast<CPartObject*>(objects[0])->m_addrText[0], "1100");
    EXPECT_STREQ(static_cast<CPartObject*>(objects[1])->m_addrText[0], "110");
    // Also contains "1", but on LB, and the search was for X.
    EXPECT_STREQ(static_cast<CPartObject*>(objects[2])->m_addrText[0], "1");
}

TEST_F(WindowToolsTest, AReplacementThatIsNoAddressOfItsDeviceIsRefusedAndNothingIsReplaced) {
    struct Case {
        const char* replace;
        bool whole;
        int message;
    };
    // The address found is exactly "10", so even a substring replacement yields just the text
    // given here. The last column is the number of the message expected for it.
    const Case cases[] = {
        {"ZZ%s%n", false, -36},     // no number of the device's radix
        {"", true, -36},            // no address at all
        {"00000000020", false, -36}, // longer than the address page takes
        {"99999", false, -33},      // beyond the device's 9999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace);
        // The list holds raw pointers, so the objects of the previous round are deleted by hand.
        // Ids then start at 0 again, and the message can name ND_1 in every round.
        CObList& window = m_doc->m_windowObjects[12];
        while (!window.IsEmpty()) delete static_cast<CBaseObject*>(window.RemoveHead());
        Define(*m_doc, 12, "A");
        Part(12, hmi::kNumericDisplay, "LW", "5");
        Part(12, hmi::kNumericDisplay, "LW", "10");
        // Comes after the parts are in place, so that a set flag at the end could stem only from
        // the refused replacement.
        m_doc->SetModifiedFlag(FALSE);
        UiScript ui;
        // Built from the message number rather than spelled out, so this checks which message
        // appears and which part it names. ND_1 is the second part, the one with address 10.
        ui.MessageBox(CMessageBuilder().BuildMessage(c.message, " Window 12 : Part<ND_1>").GetString());
        CFindReplaceAddressDialog dialog(*m_doc);
        DialogScript& script = ui.Dialog("IDD_FIND_REPLACE_ADDRESS").Check(IDC_FR_WORD);
        if (c.whole) script.Check(IDC_FR_WHOLE);
        script.Choose(IDC_FR_FIND_DEVICE, "LW")
            .Choose(IDC_FR_REPLACE_DEVICE, "LW")
            .Type(IDC_FR_FIND_ADDRESS, "10")
            .Type(IDC_FR_REPLACE_ADDRESS, c.replace)
            .Click(IDC_FR_FIND)
            .Click(IDC_FR_REPLACE_ALL)
            .Then([](CDialog& d) {
                // The old address is still listed, since a refused replacement leaves the result
                // list valid.
                EXPECT_EQ(Lines(d), (std::vector<std::string>{"WINDOW_0012 :\tND_1\tLW10"}));
                EXPECT_TRUE(Enabled(d, IDC_FR_REPLACE_ALL)) << "the user may try another replacement";
            })
            .Ok();
        dialog.DoModal();
        ui.Verify();
        EXPECT_STREQ(static_cast<CPartObject*>(Objects(12)[0])->m_addrText[0], "5");
        EXPECT_STREQ(static_cast<CPartObject*>(Objects(12)[1])->m_addrText[0], "10");
        EXPECT_FALSE(m_doc->IsModified());
    }
}

TEST_F(WindowToolsTest, AnEmptyFindListsEveryAddressAndWholeMatchReplacesThemAll) {
    Define(*m_doc, 12, "A");
    Define(*m_doc, 20, "B");
    // Listed together with window 20's X12, because an empty search text matches whatever address
    // the device has. The LB 12 below is left out by its device.
    Part(12, hmi::kBitLamp, "X", "7");
    Part(20, hmi::kSetBit, "X", "12");
    Part(20, hmi::kSetBit, "LB", "12");
    UiScript ui;
    CFindReplaceAddressDialog dialog(*m_doc);
    ui.Dialog("IDD_FIND_REPLACE_ADDRESS")
        .Check(IDC_FR_WHOLE)
        .Choose(IDC_FR_FIND_DEVICE, "X")
        .Choose(IDC_FR_REPLACE_DEVICE, "LB")
        .Type(IDC_FR_REPLACE_ADDRESS, "300")
        .Click(IDC_FR_FIND)
        .Then([](CDialog& d) { EXPECT_EQ(Lines(d).size(), 2u); })
        .Click(IDC_FR_REPLACE_ALL)
        // Only the chosen window is searched; no hit gives the one line.
        .Choose(IDC_FR_WINDOW, 2)
        .Type(IDC_FR_FIND_ADDRESS, "7")
        .Click(IDC_FR_FIND)
        .Then([](CDialog& d) {
            // The line quotes the device chosen and the text typed, joined the way an address is
            // shown.
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"Cannot find \"X7\""}));
            EXPECT_FALSE(Enabled(d, IDC_FR_REPLACE));
        })
        .Ok();
    dialog.DoModal();
    ui.Verify();
    // In whole-match mode the entire text is exchanged, so 7 and 12 both end as 300.
    EXPECT_STREQ(static_cast<CPartObject*>(Objects(12)[0])->m_addrText[0], "300");
    EXPECT_STREQ(static_cast<CPartObject*>(Objects(20)[0])->m_addrText[0], "300");
    EXPECT_STREQ(static_cast<CPartObject*>(Objects(20)[1])->m_addrText[0], "12");
    // The device moves along with the text, from X to LB. Checking the text alone would miss a
    // part left on its old device.
    EXPECT_EQ(static_cast<CPartObject*>(Objects(20)[0])->m_addrDevice[0], m_plc.FindDeviceCodeByName(0, "LB"));
}

TEST_F(WindowToolsTest, ResultLinesNameTheWindowWithFourDigits) {
    CPartObject& part = Part(12, hmi::kNumericDisplay, "DM", "5");
    // Set by hand so that the id in the line can be told from the part's position, which is 0.
    part.m_objectId = 7;
    CFindReplaceAddressDialog dialog(*m_doc);
    // The window label comes from the argument `w`, not from where the part is stored, so one part
    // in window 12 serves for all three widths.
    for (auto [w, label] : {std::pair{5, "WINDOW_0005 :\t"}, {123, "WINDOW_0123 :\t"}, {1234, "WINDOW_1234 :\t"}})
        EXPECT_EQ(std::string(dialog.ResultLine(w, part, 0)), std::string(label) + "ND_7\tDM5");
    m_doc->m_windowNumbering = 1;
    g_context.SetActiveDoc(m_doc.get(), 1, 0, 0);
    // Counting from one, internal window 4 becomes 4 - 9 = -5. Windows below 10 thus get a number
    // under 1, which is shown in brackets and without leading zeros.
    EXPECT_EQ(std::string(dialog.ResultLine(4, part, 0)), "WINDOW_(-5)    :\tND_7\tDM5");
}

}  // namespace
