// The window dialogs on a real project: making windows through the Window
// Setting dialog, its checks, setting an existing window, the Open Window
// and Select Window Style dialogs, the task button window's attribute
// sheet, and the view's Window Property command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/properties/colorpickers.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "editor/view/windowdialogids.h"
#include "editor/view/windowdialogs.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::UiScript;

namespace {

std::string Text(CDialog& d, int id) {
    CString text;
    d.GetDlgItem(id)->GetWindowText(text);
    return std::string(text);
}
bool Shown(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
int Checked(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck(); }
// Gives an empty string when no entry is selected.
std::string ComboText(CDialog& d, int id) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(id));
    CString text;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return std::string(text);
}
// Builds the expected text from its code with the editor's own builder, so the tests name messages
// by number and not by wording.
std::string Message(int code) { return std::string(CMessageBuilder().BuildMessage(code, CString())); }
// The cast is unchecked, so this is for steps scripted on the Window Setting dialog alone.
CWindowSettingDialog& Setting(CDialog& d) { return static_cast<CWindowSettingDialog&>(d); }
// The colour a colour field shows at its centre, and the palette's colour of an index.
QRgb Shows(CDialog& d, int id) {
    // Samples the middle of the field, away from its border, and forces the alpha to opaque so
    // that the value compares equal to one made by qRgb.
    const QImage shown = hmi::test::GrabWindow(*d.GetDlgItem(id));
    return shown.pixel(shown.width() / 2, shown.height() / 2) | 0xFF000000u;
}
QRgb Palette(WORD index) {
    const COLORREF c = g_context.PaletteColor(index);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
// The rows of the Open Window list as stored, with the tabs between their columns.
std::vector<std::string> Lines(CDialog& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_OW_LIST));
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString line;
        list->GetText(i, line);
        out.emplace_back(line);
    }
    return out;
}

// Adds to the view fixture what the dialogs need: a record of the tree texts they set, as
// "window=text", and short ways to set the project's numbering, its model and its windows. The
// hook refers to the fixture object and is dropped by ViewTest's TearDown.
class WindowDialogTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        hmi::view::Host().setWindowItemText = [this](int w, const CString& text) {
            m_items.emplace_back(std::to_string(w) + "=" + std::string(text));
        };
        Numbering(10);
    }
    // The numbering is the number shown for window 10. With 1, window 10 shows as 1 and window 14
    // as 5. The document and the active context both carry it, so the two are changed together.
    void Numbering(WORD numbering) {
        m_doc->m_windowNumbering = numbering;
        g_context.SetActiveDoc(m_doc.get(), numbering, m_doc->m_modelCode, m_doc->m_portrait);
    }
    // Like the numbering, model and orientation have to reach the document and the context alike;
    // the sizes of new windows depend on them.
    void Model(WORD code, WORD portrait) {
        m_doc->m_modelCode = code;
        m_doc->m_portrait = portrait;
        g_context.SetActiveDoc(m_doc.get(), m_doc->m_windowNumbering, code, portrait);
    }
    // Defines a window with name and size but without an attribute object, which is the state
    // several tests below start from.
    void Define(int w, int width = 640, int height = 480) {
        m_doc->SetWindowExists(w, 1);
        m_doc->SetWindowName(w, ("W" + std::to_string(w)).c_str());
        m_doc->SetWindowSize(w, width, height);
    }
    // Returns the window's first attribute object, or null while it has none.
    CPartObject* Attributes(int w) {
        for (CBaseObject* o : Objects(w))
            if (o->m_type == hmi::kWindowAttribute) return static_cast<CPartObject*>(o);
        return nullptr;
    }
    std::vector<std::string> m_items;
};

// ---- Making windows -------------------------------------------------------------------

TEST_F(WindowDialogTest, NewWindowsAreNamedAfterTheirShownNumber) {
    struct Case {
        WORD numbering;
        int window;
        const char* number;
        const char* name;
    };
    // The name takes the shown number padded to three digits: window 10 gives 010, or 001 under
    // numbering 1, while 1000 keeps its four digits.
    for (const Case& c : {Case{10, 10, "10", "WINDOW_010"}, Case{1, 10, "1", "WINDOW_001"},
                          Case{10, 100, "100", "WINDOW_100"}, Case{10, 1000, "1000", "WINDOW_1000"}}) {
        Numbering(c.numbering);
        m_doc->SetWindowExists(c.window, 0);
        // Window 10 comes up in two cases, so what the first left is removed. RemoveAll only drops
        // the pointers, which is why the objects are deleted before it.
        for (CBaseObject* o : Objects(c.window)) delete o;
        m_doc->m_windowObjects[size_t(c.window)].RemoveAll();
        // The dialog is modal, so its steps are queued here and run inside the CreateNewWindow
        // call below. Verify then fails the test if something scripted did not happen.
        UiScript ui;
        ui.Dialog("IDD_WINDOW_SETTING")
            .Then([&](CDialog& d) {
                EXPECT_EQ(Text(d, IDC_WS_NUMBER), c.number);
                EXPECT_FALSE(d.GetDlgItem(IDC_WS_NUMBER)->IsWindowEnabled());
                EXPECT_EQ(Text(d, IDC_WS_NAME), c.name);
                EXPECT_EQ(Checked(d, IDC_WS_TRACKING), 1);
                EXPECT_EQ(Checked(d, IDC_WS_CLIPPING), 1);
                EXPECT_EQ(ComboText(d, IDC_WS_FRAME_WIDTH), "4");
                EXPECT_EQ(Shows(d, IDC_WS_FRAME_SWATCH), Palette(127)) << "the colour fields show their colours";
                EXPECT_EQ(Shows(d, IDC_WS_BACK_SWATCH), Palette(128));
            })
            .Ok();
        CString name;
        // With 1 as the first argument the second is the window to make, and the number field is
        // locked. With 0, as in later tests, the second is the window's style.
        EXPECT_TRUE(CreateNewWindow(1, c.window, nullptr, name));
        ui.Verify();
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(m_doc->WindowExists(c.window));
        // Making a window defines it but opens no view on it.
        EXPECT_FALSE(m_doc->IsWindowOpen(c.window));
        EXPECT_EQ(m_doc->GetWindowSize(c.window).cx, 640);
        CPartObject* a = Attributes(c.window);
        ASSERT_NE(a, nullptr);
        // 5 is 1 + 4, for the two boxes found checked above, tracking and clipping.
        EXPECT_EQ(a->m_paramA, 5);
        // The frame width shown as 4 is stored as style 2.
        EXPECT_EQ(a->m_style, 2);
        EXPECT_EQ(a->m_penColor, 127);
        EXPECT_EQ(a->m_fillColor, 128);
        EXPECT_EQ(a->m_fillPattern, 0);
        EXPECT_EQ(a->m_backColor, 211);
    }
}

// With 10, 11 and 13 taken, 12 is the lowest free number.
TEST_F(WindowDialogTest, NewWindowProposesTheLowestFreeNumberAndRefusesATakenOne) {
    Define(10);
    Define(11);
    Define(13);
    UiScript ui;
    ui.Dialog("IDD_WINDOW_SETTING")
        .Then([](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_WS_NUMBER), "12");
            EXPECT_TRUE(d.GetDlgItem(IDC_WS_NUMBER)->IsWindowEnabled());
        })
        .Type(IDC_WS_NUMBER, "13")  // taken: OK makes nothing
        .Ok();
    // Keeps its -1 when nothing is made, so a caller can't take a refused number for a new window.
    int made = -1;
    CString name;
    EXPECT_FALSE(CreateNewWindow(0, 0, &made, name));
    ui.Verify();
    EXPECT_EQ(made, -1);
    EXPECT_FALSE(m_doc->WindowExists(12));

    UiScript again;
    again.Dialog("IDD_WINDOW_SETTING").Type(IDC_WS_NUMBER, "20").Ok();
    EXPECT_TRUE(CreateNewWindow(0, 0, &made, name));
    again.Verify();
    EXPECT_EQ(made, 20);
    // The name was proposed for number 12 when the dialog opened, and typing another number does
    // not change it.
    EXPECT_STREQ(name, "WINDOW_012");

    // Fills the numbers from 10 up. The system windows below 10 play no part in the search for a
    // free one.
    for (int w = 10; w < CKDDoc::kWindows; ++w) m_doc->SetWindowExists(w, 1);
    UiScript none;  // no dialog when every number is taken
    EXPECT_FALSE(CreateNewWindow(0, 0, &made, name));
    none.Verify();
}

TEST_F(WindowDialogTest, SystemWindowsTakeTheirSizesByModel) {
    struct Case {
        WORD model, portrait;
        int style, window;
        const char* name;
        int width, height;
    };
    // Style 1 always makes window 4 and style 2 window 6. The size follows from model and
    // orientation: model 3 upright gives a common window of 240 x 320, the panel turned on its
    // side.
    for (const Case& c : {Case{0, 1, 1, 4, "Fast Selection", 100, 450}, Case{3, 1, 2, 6, "Common Window", 240, 320},
                          Case{9, 0, 2, 6, "Common Window", 480, 272}, Case{5, 0, 1, 4, "Fast Selection", 70, 214}}) {
        // Set before the window is made, as the size is chosen from the active model at that
        // moment.
        Model(c.model, c.portrait);
        m_doc->SetWindowExists(c.window, 0);
        for (CBaseObject* o : Objects(c.window)) delete o;
        m_doc->m_windowObjects[size_t(c.window)].RemoveAll();
        UiScript ui;
        ui.Dialog("IDD_WINDOW_SETTING").Ok();
        int made = 0;
        CString name;
        EXPECT_TRUE(CreateNewWindow(0, c.style, &made, name));
        ui.Verify();
        EXPECT_EQ(made, c.window);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(m_doc->GetWindowSize(c.window).cx, c.width) << c.model;
        EXPECT_EQ(m_doc->GetWindowSize(c.window).cy, c.height) << c.model;
        // The common window gets no frame, unlike the base windows, which start with style 2.
        if (c.window == 6) EXPECT_EQ(Attributes(6)->m_style, 0);
    }
}

// ---- The Window Setting dialog's checks ------------------------------------------------

TEST_F(WindowDialogTest, SizeGrowsWithTheObjectsAndIsCheckedByWindowKind) {
    Define(10);
    // The right edge at 700 lies beyond the window's 640, so the dialog proposes 702, two pixels
    // more than the object needs. That is wider than the model allows, and OK answers with message
    // -51.
    Put(10, hmi::kRectangle, CRect(600, 10, 700, 40));
    UiScript ui;
    // A refused OK leaves the dialog open, so the steps after it act on the same dialog, and
    // Cancel is needed to end it.
    ui.Dialog("IDD_WINDOW_SETTING")
        .Ok()
        .Then([](CDialog& d) {
            EXPECT_EQ(Setting(d).m_nWindowWidth, 702);
            EXPECT_EQ(Text(d, IDC_WS_WIDTH), "702");
        })
        .Cancel();
    ui.MessageBox(Message(-51).c_str());
    EXPECT_FALSE(EditWindowSettings(10));
    ui.Verify();
    EXPECT_EQ(m_doc->GetWindowSize(10).cx, 640) << "Cancel keeps the window's size";

    struct Case {
        int window;
        WORD model;
        const char *width, *height;
        int code;  // 0: accepted
    };
    // The limits go by kind of window. Window 2 takes up to 200 x 100, and a width of 9 is too
    // small. Window 4 on model 3 takes heights from 100 to 240. A base window must be at least 50
    // wide and no wider than the panel, so 321 fails on model 3. Window 6 is not held to these
    // limits: 5000 x 3 passes.
    const Case cases[] = {
        {2, 0, "200", "100", 0},   {2, 0, "201", "100", -52}, {2, 0, "200", "101", -52}, {2, 0, "9", "50", -52},
        {4, 3, "50", "100", 0},    {4, 3, "50", "240", 0},    {4, 3, "50", "241", -53},  {4, 3, "50", "99", -53},
        {6, 0, "5000", "3", 0},    {30, 0, "50", "480", 0},   {30, 0, "49", "100", -51}, {30, 3, "321", "100", -51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + " " + c.width + " x " + c.height);
        Model(c.model, 0);
        Define(c.window);
        UiScript check;
        auto& script = check.Dialog("IDD_WINDOW_SETTING").Type(IDC_WS_WIDTH, c.width).Type(IDC_WS_HEIGHT, c.height).Ok();
        if (c.code) {
            check.MessageBox(Message(c.code).c_str());
            // Added for the refused sizes alone; an accepted OK has closed the dialog already.
            script.Cancel();
        }
        EditWindowSettings(c.window);
        check.Verify();
        if (!c.code) EXPECT_EQ(m_doc->GetWindowSize(c.window).cx, atoi(c.width));
    }
}

// With numbering 1 the field takes 1 to 1990, so 0 and 1991 each bring up the box below. The shown
// 5 stands for window 5 + 9 = 14, and that internal number is what the caller gets.
TEST_F(WindowDialogTest, TheNumberFieldTakesShownNumbers) {
    Numbering(1);
    UiScript ui;
    ui.Dialog("IDD_WINDOW_SETTING")
        .Type(IDC_WS_NUMBER, "0")
        .Then([](CDialog& d) { Setting(d).OnNumberKillFocus(); })
        .Type(IDC_WS_NUMBER, "1991")
        .Then([](CDialog& d) { Setting(d).OnNumberKillFocus(); })
        .Type(IDC_WS_NUMBER, "5")
        .Then([](CDialog& d) {
            Setting(d).OnNumberKillFocus();
            EXPECT_EQ(Setting(d).m_nWindowNo, 14);
        })
        .Ok();
    ui.MessageBox("Please input value between  1 and 1990");
    ui.MessageBox("Please input value between  1 and 1990");
    int made = 0;
    CString name;
    EXPECT_TRUE(CreateNewWindow(0, 0, &made, name));
    ui.Verify();
    EXPECT_EQ(made, 14);
}

TEST_F(WindowDialogTest, StyleFrameAndUnderlayControls) {
    Define(10);
    Define(11);
    Define(12);
    Define(20);
    m_doc->SetUnderlayWindow(20, 0, 11);
    m_doc->SetUnderlayWindow(20, 1, 12);
    Put(20, hmi::kWindowAttribute, CRect());
    // Window 20 still names 12 as its second underlay after this, so the dialog meets a reference
    // it cannot list.
    m_doc->SetWindowExists(12, 0);  // window 12 deleted: not listed any more
    Attributes(20)->m_style = 1;
    Attributes(20)->m_paramA = 0;
    UiScript ui;
    // Checking clipping checks tracking as well and holds it: the step that clears tracking has no
    // effect while clipping is on. Without a fill the pattern button is disabled.
    ui.Dialog("IDD_WINDOW_SETTING")
        .Then([](CDialog& d) {
            EXPECT_EQ(ComboText(d, IDC_WS_FRAME_WIDTH), "4");
            EXPECT_EQ(ComboText(d, IDC_WS_UNDERLAY_FIRST), "11");
            EXPECT_EQ(ComboText(d, IDC_WS_UNDERLAY_FIRST + 1), "11") << "the entry before the missing window";
            EXPECT_EQ(ComboText(d, IDC_WS_UNDERLAY_FIRST + 2), "None");
        })
        .Check(IDC_WS_CLIPPING)
        .Then([](CDialog& d) { EXPECT_EQ(Checked(d, IDC_WS_TRACKING), 1); })
        .Check(IDC_WS_TRACKING, false)
        .Then([](CDialog& d) { EXPECT_EQ(Checked(d, IDC_WS_TRACKING), 1); })
        .Check(IDC_WS_COHERENCE)
        .Choose(IDC_WS_SECURITY, "Highest")
        .Choose(IDC_WS_UNDERLAY_FIRST + 2, "10")
        .Check(IDC_WS_FILLED, false)
        .Then([](CDialog& d) { EXPECT_FALSE(d.GetDlgItem(IDC_WS_PATTERN_ARROW)->IsWindowEnabled()); })
        .Ok();
    EditWindowSettings(20);
    ui.Verify();
    CPartObject* a = Attributes(20);
    EXPECT_EQ(a->m_style, 2) << "code 1 is saved as 2";
    // 1 + 4 are tracking and clipping as for a new window; the coherence box and the highest
    // security add 8 + 32.
    EXPECT_EQ(a->m_paramA, 1 + 4 + 8 + 32);
    EXPECT_EQ(a->m_filled, 0);
    // The field showed 11 for lack of an entry for 12, but what is merely shown must not be saved,
    // or OK would silently change the underlay.
    EXPECT_EQ(m_doc->GetUnderlayWindow(20, 1), 12) << "kept until another entry is chosen";
    EXPECT_EQ(m_doc->GetUnderlayWindow(20, 2), 10);

    // A style the dialog does not know shows as width 0 and is saved as 0.
    a->m_style = 9;
    // On model 2 the frame's arrow opens the four-colour picker instead of the large one; its cell
    // 1 is palette entry 133.
    Model(2, 0);
    UiScript grey;
    grey.Dialog("IDD_WINDOW_SETTING")
        .Then([](CDialog& d) { EXPECT_EQ(ComboText(d, IDC_WS_FRAME_WIDTH), "0"); })
        .Check(IDC_WS_FILLED)
        .Click(IDC_WS_FRAME_ARROW)
        .Ok();
    grey.Dialog("IDD_FOUR_COLOR").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(1); }).Ok();
    EditWindowSettings(20);
    grey.Verify();
    EXPECT_EQ(a->m_style, 0);
    EXPECT_EQ(a->m_penColor, 133);
}

TEST_F(WindowDialogTest, SettingAWindowWithoutAttributesMakesThemAtTheHeadOnOk) {
    Define(15);
    // Placed before the attributes exist, so the last part can tell the head of the list from the
    // tail.
    Put(15, hmi::kRectangle, CRect(0, 0, 10, 10));
    UiScript ui;
    ui.Dialog("IDD_WINDOW_SETTING")
        .Then([](CDialog& d) { EXPECT_EQ(Setting(d).m_wFrameColor, 127) << "the dialog keeps its own defaults"; })
        .Cancel();
    EXPECT_FALSE(EditWindowSettings(15));
    ui.Verify();
    EXPECT_EQ(Attributes(15), nullptr) << "Cancel adds no attribute object";
    EXPECT_EQ(Objects(15).size(), 1u);

    // A window name the code page cannot hold is refused, never stored as '?'.
    UiScript greek;
    // The refused name leaves the dialog open after its message, hence the Cancel.
    greek.Dialog("IDD_WINDOW_SETTING").TypeKeys(IDC_WS_NAME, "\xCE\xB1\xCE\xB1").Ok().Cancel();
    greek.MessageBox("The letters \xCE\xB1 are not in the system's code page (1252), so the name can not hold "
                     "them.\nPlease use other letters.");
    EXPECT_FALSE(EditWindowSettings(15));
    greek.Verify();
    EXPECT_EQ(Attributes(15), nullptr);

    UiScript ok;
    ok.Dialog("IDD_WINDOW_SETTING").Type(IDC_WS_NAME, "Pumps").Type(IDC_WS_X, "12").Ok();
    // The result tells whether the window is open in a view, not whether the settings were
    // accepted: the checks below find them stored.
    EXPECT_FALSE(EditWindowSettings(15)) << "not open in a view";
    ok.Verify();
    // The attributes go to the head, before the rectangle that was there first.
    ASSERT_EQ(Objects(15).front()->m_type, hmi::kWindowAttribute);
    CPartObject* a = Attributes(15);
    EXPECT_STREQ(m_doc->GetWindowName(15), "Pumps");
    // The window's X position is kept as the text position of its attribute object.
    EXPECT_EQ(a->GetTextPos(0, 0, FALSE).x, 12);
    EXPECT_EQ(a->m_penColor, 127) << "the frame colour the dialog showed";
    EXPECT_EQ(m_items.back(), "15= 15: Pumps");
}

// The counterpart of the closed window above: the same OK answers true, and the tree text has the
// star of an open window.
TEST_F(WindowDialogTest, AnOpenWindowAnswersTrueAndRenamesItsTreeItem) {
    Open(10);
    UiScript ui;
    ui.Dialog("IDD_WINDOW_SETTING").Type(IDC_WS_NAME, "Main").Ok();
    EXPECT_TRUE(EditWindowSettings(10));
    ui.Verify();
    EXPECT_EQ(m_items.back(), "10=*10: Main");
}

// ---- Open Window and Select Window Style ----------------------------------------------

TEST_F(WindowDialogTest, OpenWindowListsOpensMakesAndDeletes) {
    Define(4, 100, 450);
    Define(11, 320, 240);
    Open(10);
    UiScript ui;
    // The steps continue across the dialogs that open in between: deleting asks for confirmation,
    // and making a window runs the style and setting dialogs before the list's next step. The list
    // goes from three rows to two and back to three.
    ui.Dialog("IDD_OPEN_WINDOW")
        .Then([](CDialog& d) {
            auto& o = static_cast<COpenWindowDialog&>(d);
            // A row holds the open mark, the number, the name and the size. System window 4 has no
            // number, and the name of its kind stands in place of the stored "W4".
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"  \t\tFast Selection\t100,450", " *\t10\tWINDOW_0010\t640,480",
                                                      "  \t11\tW11\t320,240"}));
            EXPECT_EQ(o.ItemToWindowNo(0), 4);
            EXPECT_EQ(o.ItemToWindowNo(2), 11);
            // A row past the end answers 2000, which is no window.
            EXPECT_EQ(o.ItemToWindowNo(3), 2000);
            EXPECT_TRUE(Shown(d, IDC_OW_DELETE));
            EXPECT_TRUE(Shown(d, IDOK));
        })
        .Choose(IDC_OW_LIST, 1)
        .Then([](CDialog& d) {
            EXPECT_FALSE(Shown(d, IDC_OW_DELETE)) << "window 10 is open";
            EXPECT_FALSE(Shown(d, IDOK));
        })
        .Choose(IDC_OW_LIST, 2)
        .Click(IDC_OW_DELETE)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(IDC_OW_LIST))->GetCount(), 2); })
        .Click(IDC_OW_NEW)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(IDC_OW_LIST))->GetCount(), 3); })
        .Choose(IDC_OW_LIST, 2)
        .Ok();
    // The question names the window by its number, and only Yes deletes it.
    ui.MessageBox(std::string(CMessageBuilder().BuildMessage(-54, "11")).c_str(), IDYES);
    // Window 4 exists, so a second fast selection window can't be chosen; window 6 does not, so
    // the common one can. A click on the base style closes the dialog without OK.
    ui.Dialog("IDD_SELECT_WINDOW_STYLE")
        .Then([](CDialog& d) {
            EXPECT_FALSE(d.GetDlgItem(IDC_SWS_FAST)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(IDC_SWS_COMMON)->IsWindowEnabled());
        })
        .Click(IDC_SWS_BASE);
    ui.Dialog("IDD_WINDOW_SETTING").Ok();
    // Drops what opening the view recorded, so the last check sees the dialog's changes alone.
    m_items.clear();
    // The result is the number of the window to open, here the one made anew.
    EXPECT_EQ(RunOpenWindowDialog(), 11);
    ui.Verify();
    EXPECT_TRUE(m_doc->WindowExists(11)) << "deleted, then made again as the lowest free number";
    EXPECT_STREQ(m_doc->GetWindowName(11), "WINDOW_011");
    // Deleting reduces the tree text to the bare number, and making the window again adds the new
    // name.
    EXPECT_EQ(m_items, (std::vector<std::string>{"11= 11", "11= 11: WINDOW_011"}));
}

TEST_F(WindowDialogTest, OneListedWindowShowsOpenOnlyWhileItIsClosed) {
    for (bool open : {true, false}) {
        // Sets the flag directly, so no view is needed. Delete stays hidden in both rounds, as the
        // single listed window must remain.
        m_doc->SetWindowOpen(10, open);
        UiScript ui;
        ui.Dialog("IDD_OPEN_WINDOW")
            .Then([open](CDialog& d) {
                EXPECT_FALSE(Shown(d, IDC_OW_DELETE));
                EXPECT_EQ(Shown(d, IDOK), !open);
            })
            .Cancel();
        // -1 means that no window was chosen.
        EXPECT_EQ(RunOpenWindowDialog(), -1);
        ui.Verify();
    }
}

TEST_F(WindowDialogTest, TaskButtonWindowIsMadeOnceAndEditsItsAttributeSheets) {
    Model(3, 0);
    UiScript ui;
    // The first click makes window 2 through the setting dialog. The second finds it defined and
    // opens the same dialog for it again, which the script cancels.
    ui.Dialog("IDD_OPEN_WINDOW").Click(IDC_OW_TASK_BUTTON).Click(IDC_OW_TASK_BUTTON).Cancel();
    ui.Dialog("IDD_WINDOW_SETTING")
        .Then([](CDialog& d) {
            EXPECT_FALSE(Shown(d, IDC_WS_FRAME_WIDTH));
            EXPECT_FALSE(Shown(d, IDC_WS_SECURITY));
            EXPECT_TRUE(Shown(d, IDC_WS_WINDOW_SHEET));
            EXPECT_EQ(Text(d, IDC_WS_WIDTH), "70");
            EXPECT_EQ(Text(d, IDC_WS_HEIGHT), "26");
        })
        .Click(IDC_WS_WINDOW_SHEET)
        .Click(IDC_WS_WINDOW_SHEET)
        .Click(IDC_WS_SCREEN_SHEET)
        .Ok();
    // The sheets come in the order of the clicks above: the window sheet twice, both accepted,
    // then the screen sheet, cancelled.
    ui.Dialog("Window Attribute").Ok();
    ui.Dialog("Window Attribute").Ok();
    ui.Dialog("Screen Attribute").Cancel();
    ui.Dialog("IDD_WINDOW_SETTING").Cancel();
    RunOpenWindowDialog();
    ui.Verify();
    EXPECT_TRUE(m_doc->WindowExists(2));
    EXPECT_STREQ(m_doc->GetWindowName(2), "Task Button");
    CPartObject* a = Attributes(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_penColor, 127);
    EXPECT_EQ(a->m_style, 2);
    std::vector<CPartObject*> sheets;
    // Each accepted sheet could have left an object of its own, so all of them are collected and
    // counted.
    for (CBaseObject* o : Objects(2))
        if (o->m_type == hmi::kScreenAttributes) sheets.push_back(static_cast<CPartObject*>(o));
    ASSERT_EQ(sheets.size(), 1u) << "the second run edits the object the first one made";
    EXPECT_EQ(sheets[0]->m_style, 0);
    EXPECT_STREQ(sheets[0]->GetStateText(0, 0), "View");
    EXPECT_EQ(m_doc->m_currentTool, 0);
}

TEST_F(WindowDialogTest, WindowPropertyEditsTheGridColourAndTheViewOptions) {
    CKDView& view = Open(10);
    // Both options start cleared, so the checks at the end show that the dialog set them.
    g_context.m_showObjectIds = 0;
    g_context.m_autoSave = 0;
    UiScript ui;
    ui.Dialog("IDD_WINDOW_PROPERTY")
        .Then([](CDialog& d) {
            EXPECT_EQ(static_cast<CWindowPropertyDialog&>(d).m_wGridColor, 135);
            EXPECT_EQ(Shows(d, IDC_WP_GRID_SWATCH), Palette(135));
        })
        .Click(IDC_WP_GRID_ARROW)
        .Then([](CDialog& d) { EXPECT_EQ(Shows(d, IDC_WP_GRID_SWATCH), Palette(211)) << "the chosen colour"; })
        .Check(IDC_WP_OBJECT_ID)
        .Check(IDC_WP_AUTO_SAVE)
        .Ok();
    // Opened by the click on the grid arrow while the property dialog is still up. Cell 4 gives
    // palette entry 211, which the field shows before OK stores it.
    ui.Dialog("IDD_COLOR_PICKER").Then([](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(4); }).Ok();
    // Sends the command to the view as the framework would for a menu choice, so the routing to
    // the handler is tested too.
    view.OnCmdMsg(CKDView::kWindowPropertyCommand, CN_COMMAND, nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(m_doc->m_gridColor, 211);
    EXPECT_EQ(g_context.m_showObjectIds, 1);
    EXPECT_EQ(g_context.m_autoSave, 1);
    // The grid colour is saved with the project: a new one must not be lost at close.
    EXPECT_TRUE(m_doc->IsModified());
    // These options are global and ViewTest's TearDown does not reset them.
    g_context.m_showObjectIds = 0;
    g_context.m_autoSave = 0;
}

}  // namespace
