// The library dialogs and the small editor dialogs driven by scripts on an
// open project, with library files written by the libraries themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/libdialogs/bitmaplibrarydialog.h"
#include "editor/libdialogs/grouplibrarydialog.h"
#include "editor/libdialogs/importbitmapdialog.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/libdialogs/shapelibrarydialog.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/libraries/grouplib.h"
#include "editor/libraries/librarylists.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/properties/colorpickers.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/styles.h"
#include "tests/editor/ui/dialogfixture.h"
#include "tests/support/bmpbuilder.h"
#include "tools/grouplibs/keypadlibrary.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;

namespace {

// Exact wording of the question the dialogs put before a library is detached. The scripts queue it
// together with an answer, IDYES or IDNO, so a change of wording in a dialog has to be repeated
// here.
const char kUnattach[] = "Do you really want to unattach this library ?";
const char kOverwrite[] = "Do you want to overwrite this existing element ?";

// Reads a control's caption through the window API, the counterpart of ShownText, which asks the
// Qt widget itself. The control must exist on the dialog, because the pointer from GetDlgItem is
// used unchecked.
std::string Text(CDialog& d, int id) {
    CString text;
    d.GetDlgItem(id)->GetWindowText(text);
    return std::string(text);
}
bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
// Collects the entries top to bottom, so callers compare order as well as content. The cast is
// unchecked: `id` has to name a combo box.
std::vector<std::string> Entries(CDialog& d, int id) {
    auto* list = static_cast<CComboBox*>(d.GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetLBText(i, s);
        out.emplace_back(s);
    }
    return out;
}
// Runs the Group Library dialog entered on group `entry` and checks the
// script ran out; answers how the dialog ended.
int RunGroups(UiScript& ui, CGroupLibraryDialog& dlg, int entry) {
    // The entry group goes in before DoModal because the dialog picks its first page and selected
    // cell from it on opening. For example, 8 opens on the page that starts at group 8.
    dlg.m_groupIndex = BYTE(entry);
    const int result = int(dlg.DoModal());
    ui.Verify();
    return result;
}
// Thumb position of a scroll bar, which may differ from the first group shown: after a drag to 47
// the page still starts at 40.
int ScrollPos(CDialog& d, int id) { return static_cast<CScrollBar*>(d.GetDlgItem(id))->GetScrollPos(); }
// What a combo box's entries or an edit show the user, in UTF-8.
std::vector<std::string> Shown(CDialog& d, int id) {
    // A control that is no combo box makes the cast null and the loop condition false, so the
    // caller gets an empty list and a failed comparison, not a crash.
    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id)->GetQWidget());
    std::vector<std::string> out;
    for (int i = 0; combo && i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    return out;
}
std::string ShownText(CDialog& d, int id) {
    // As in Shown, a control of another kind yields an empty string here.
    auto* line = qobject_cast<QLineEdit*>(d.GetDlgItem(id)->GetQWidget());
    return line ? line->text().toStdString() : std::string();
}

// Runs the library dialog of this resource name modally.
void RunLibraryDialog(const std::string& dialog) {
    // The two names are matched exactly and any other string runs the shape library dialog, so a
    // misspelt name ends up there too.
    if (dialog == "IDD_GROUP_LIBRARY") {
        CGroupLibraryDialog dlg;
        dlg.DoModal();
    } else if (dialog == "IDD_BITMAP_LIBRARY") {
        CBitmapLibraryDialog dlg;
        dlg.DoModal();
    } else {
        CShapeLibraryDialog dlg;
        dlg.DoModal();
    }
}

// Builds a rectangle object that the caller owns. The tests hand a library the raw pointer and
// keep the owner alive until the test ends.
std::unique_ptr<CDrawObject> Rect(int l, int t, int r, int b) {
    auto obj = std::make_unique<CDrawObject>();
    obj->m_type = hmi::kRectangle;
    obj->m_rect = CRect(l, t, r, b);
    return obj;
}

// Gives each test its own group library and a temporary folder as start folder, on top of the open
// project from ProjectFixture. Group library names live in the global context, while bitmap and
// shape library names belong to `doc`.
class LibDialogTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    void SetUp() override {
        m_dir = hmi::test::MakeTempDir("libdialogs");
        // The dialogs reach both the start folder and the group library through the global
        // context, so these must be set before a test opens a dialog.
        g_context.m_startDir = m_dir.c_str();
        g_context.m_groupLib = &groups;
    }
    void TearDown() override {
        // The context outlives the fixture. A name left in a slot would show up as an attached
        // library in the next test of the same process, and a pointer left in m_groupLib would
        // point to a destroyed member.
        for (int s = 0; s < CGroupLIB::kSlots; ++s) g_context.SetGroupLibName("", s);
        g_context.m_groupLib = nullptr;
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // An 8-bit grey bitmap file of w x h.
    std::string WriteBmp(const std::string& name, int w, int h, int bits = 8) const {
        hmi::test::BmpImage img;
        img.width = w;
        img.height = h;
        img.bits = uint16_t(bits);
        // Palette images get one grey per possible pixel value: 256 entries for 8 bits, 16 for 4.
        // Deeper images such as 16 or 24 bits get no palette.
        if (bits <= 8)
            for (int i = 0; i < (1 << bits); ++i) img.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
        // WriteTempFile takes a name relative to the temporary root, hence the folder prefix. It
        // matches the folder made in SetUp, so Path(name) finds the same file.
        hmi::test::WriteTempFile("libdialogs/" + name, hmi::test::BuildBmp(img));
        return Path(name);
    }

    CGroupLIB groups;
    std::string m_dir;
};

// ---- Group library --------------------------------------------------------

TEST_F(LibDialogTest, GroupPagingFollowsTheEntryGroupAndTheScrollBar) {
    // Slot 2 is filled while slots 0 and 1 stay empty, so the dialog has to search for the
    // attached library and can't simply open on slot 0.
    g_context.SetGroupLibName("Pumps", 2);
    struct Case {
        int entry, top, cell;
    };
    // A page holds eight groups. Group 45 lies on the page from 40 at cell 5, group 8 starts its
    // own page at cell 0, and 50, beyond the last group, falls back to the first page.
    for (const Case& c : {Case{45, 40, 5}, Case{50, 0, 0}, Case{8, 8, 0}}) {
        UiScript ui;
        ui.Dialog("IDD_GROUP_LIBRARY").Then([&](CDialog& d) {
            auto& g = static_cast<CGroupLibraryDialog&>(d);
            EXPECT_EQ(g.m_topGroup, c.top) << c.entry;
            EXPECT_EQ(g.m_selectedCell, c.cell) << c.entry;
            EXPECT_EQ(g.m_libraryIndex, 2);
            // A group without a name is labelled by its number alone. With the page at 40, cell 1
            // reads "41: ".
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 1), std::to_string(c.top + 1) + ": ");
        }).Cancel();
        CGroupLibraryDialog dlg;
        dlg.m_groupIndex = BYTE(c.entry);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ui.Verify();
    }
    UiScript ui;
    // Opened on group 45, the dialog already shows the last page, so a page down stays at 40.
    // Dragging to 47 stays within that page, and one line up moves by a whole page of eight, to
    // 32.
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CGroupLibraryDialog&>(d).m_topGroup, 40); })
        .Drag(IDC_LIB_SCROLL, 47)
        .Then([](CDialog& d) {
            EXPECT_EQ(static_cast<CGroupLibraryDialog&>(d).m_topGroup, 40);
            // The thumb stays where the user dropped it and does not snap back to the start of the
            // page.
            EXPECT_EQ(ScrollPos(d, IDC_LIB_SCROLL), 47);
        })
        .Scroll(IDC_LIB_SCROLL, SB_LINEUP)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CGroupLibraryDialog&>(d).m_topGroup, 32); })
        .Cancel();
    CGroupLibraryDialog dlg;
    dlg.m_groupIndex = 45;
    dlg.DoModal();
    ui.Verify();
    // The preview keeps the group's proportions and fills the longer side: 100 x 50 in a 90 x 90
    // cell becomes 90 wide and 90 * 50 / 100 = 45 high. The second check turns the same sums on
    // their side.
    EXPECT_EQ(CGroupLibraryDialog::PreviewSize(100, 50, 90, 90), CSize(90, 45));
    EXPECT_EQ(CGroupLibraryDialog::PreviewSize(50, 100, 90, 90), CSize(45, 90));
}

TEST_F(LibDialogTest, GroupSelectLibAttachesAFileOnceAndPlaceReturnsTheGroup) {
    // A library file written by the group library itself.
    CGroupLIB source;
    auto r = Rect(0, 0, 20, 10);
    // The group sits in slot 0 of the source library but will be read into slot 1 of the tested
    // one, so a slot number taken over from the file would be noticed.
    source.SetGroupName("pump", 0, 9);
    source.AddObject(r.get(), CRect(0, 0, 20, 10), 0, 9, 100, 100);
    hmi::test::MakeTempDir("libdialogs/Library");
    // The second argument 1 writes the file, the third is the slot, and a result of 1 means
    // success. Without the file the steps below would have nothing to attach, so a failure ends
    // the test here.
    ASSERT_EQ(source.SerializeLibrary(Path("Library/Pumps.glb").c_str(), 1, 0), 1);

    // Occupying slot 0 forces the selected file into slot 1, the index checked later.
    g_context.SetGroupLibName("Other", 0);
    UiScript ui;
    // One answer is queued for each of the two Select clicks. Scripts have to be in place before
    // DoModal, which does not return until the dialog is closed.
    ui.FileDialog(Path("Library/Pumps.glb").c_str());
    ui.FileDialog(Path("Library/Pumps.glb").c_str());
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Then([](CDialog& d) {
            EXPECT_FALSE(Enabled(d, IDC_LIB_PLACE));
            EXPECT_FALSE(Enabled(d, IDC_LIB_DELETE_GROUP));
        })
        .Click(IDC_LIB_SELECT)
        .Then([](CDialog& d) {
            auto& g = static_cast<CGroupLibraryDialog&>(d);
            // The list shows the slots in order, and the new library becomes the shown one at
            // once.
            EXPECT_EQ(Entries(d, IDC_LIB_GROUP_LIST), (std::vector<std::string>{"Other", "Pumps"}));
            EXPECT_EQ(g.m_libraryIndex, 1);
        })
        .Click(IDC_LIB_SELECT)  // the same title again attaches nothing and says why
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_LIB_GROUP_LIST).size(), 2u);
            // The dialog was entered on group 8, so cell 1 is group 8 + 1 = 9, the one group the
            // file fills. Selecting it is what turns Place on.
            static_cast<CGroupLibraryDialog&>(d).OnCellClicked(1);
            EXPECT_TRUE(Enabled(d, IDC_LIB_PLACE));
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 1), "9: pump");
        })
        .Click(IDC_LIB_PLACE);
    ui.MessageBox("\"Pumps\" names the file of the attached library \"Pumps\".\nEnter another name.");
    CGroupLibraryDialog dlg;
    // Place closes the dialog with IDOK and leaves library and group in its members, which the
    // caller reads afterwards.
    ASSERT_EQ(RunGroups(ui, dlg, 8), IDOK);
    EXPECT_EQ(dlg.m_libraryIndex, 1);
    EXPECT_EQ(dlg.m_groupIndex, 9);
    EXPECT_STREQ(g_context.GetGroupLibName(1), "Pumps");
    // The name in the slot alone would not prove the file was read; the group's content must have
    // arrived in the fixture's own library too.
    EXPECT_FALSE(groups.IsGroupEmpty(1, 9));
}

// The picture of preview cell k as painted now.
QImage Cell(CDialog& d, int k) { return hmi::test::GrabWindow(*d.GetDlgItem(IDC_LIB_CELL_FIRST + k)); }

TEST_F(LibDialogTest, ADamagedGroupRectangleDrawsNothingAndIsNotPlaced) {
    // The shipped Keypad.glb with byte 8456 set to 0x80: the top of group 2
    // (empty) becomes the smallest 32-bit value.
    const std::string path = Path("Keypad.glb");
    // The library is generated afresh for this test, and the byte below is a fixed offset into its
    // layout. If the file format changes, the offset has to be found again.
    ASSERT_TRUE(hmi::WriteKeypadLibrary(path.c_str()));
    std::string bytes = hmi::test::ReadFileBytes(path);
    // Guards the index in the next statement, since writing past the end of the string would be
    // undefined.
    ASSERT_GT(bytes.size(), 8456u);
    bytes[8456] = char(0x80);
    hmi::test::WriteTempFile("libdialogs/Keypad.glb", bytes);
    // Reading, with 0 as second argument, succeeds although one rectangle is damaged. The damage
    // is dealt with later, when the group is drawn or placed.
    ASSERT_EQ(groups.SerializeLibrary(path.c_str(), 0, 0), 1);
    // Confirms that the changed byte hit the intended field. If this fails, the offset has moved
    // and the rest of the test would prove nothing.
    ASSERT_EQ(groups.GetGroupRect(0, 2).top, INT32_MIN);
    g_context.SetGroupLibName("Keypad", 0);
    // A copy, because the loop further down overwrites the rectangle of this very group and still
    // needs the true right and bottom edges.
    const CRect keypad = groups.GetGroupRect(0, 0);
    ASSERT_TRUE(CGroupLIB::IsSoundGroupRect(keypad));

    // Every cell is painted; the keypad still shows and is placed.
    UiScript ui;
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Then([](CDialog& d) {
            // Grabbing a cell forces it to paint, so the damaged rectangle really goes through the
            // drawing code even though the pictures are thrown away here.
            for (int k = 0; k < 8; ++k) Cell(d, k);
            // Cell 3 is the picture of a blank cell. The keypad must differ from it, and the
            // damaged group 2 must look the same as it.
            EXPECT_NE(Cell(d, 0), Cell(d, 3));
            EXPECT_EQ(Cell(d, 2), Cell(d, 3));
            static_cast<CGroupLibraryDialog&>(d).OnCellClicked(0);
        })
        .Click(IDC_LIB_PLACE);
    CGroupLibraryDialog dlg;
    // Entry group 4 selects another cell on the same page, so the result 0 can only come from the
    // click on cell 0.
    ASSERT_EQ(RunGroups(ui, dlg, 4), IDOK);
    EXPECT_EQ(dlg.m_groupIndex, 0);

    // The keypad's own rectangle inverted, or wider than any panel window:
    // no preview, and Place tells the user and keeps the dialog open.
    const char* damaged = "This group is damaged: its rectangle fits no panel window.\nIt cannot be placed.";
    // Each rectangle fails in its own way: left beyond right, one pixel over 640 x 480, and two
    // whose size does not fit 32 bits. In the last one, INT32_MIN - INT32_MAX wraps round to 1, so
    // a plain 32-bit height would look like a valid 10 x 1.
    for (const CRect& bad : {CRect(keypad.right, 0, 0, keypad.bottom), CRect(0, 0, 641, 481),
                             CRect(INT32_MIN, 0, INT32_MAX, 10), CRect(0, INT32_MAX, 10, INT32_MIN)}) {
        // Just the rectangle changes; the keypad's objects stay in the group, so the blank cell is
        // due to the rectangle and not to missing content.
        groups.SetGroupRect(bad, 0, 0);
        UiScript ui;
        ui.Dialog("IDD_GROUP_LIBRARY")
            .Then([](CDialog& d) {
                EXPECT_EQ(Cell(d, 0), Cell(d, 3));
                static_cast<CGroupLibraryDialog&>(d).OnCellClicked(0);
            })
            .Click(IDC_LIB_PLACE)
            .Cancel();
        ui.MessageBox(damaged);
        CGroupLibraryDialog dlg;
        // IDCANCEL shows that Place left the dialog open, for otherwise the script's Cancel would
        // have had nothing to close. The rectangle is printed to tell which of the four failed.
        EXPECT_EQ(RunGroups(ui, dlg, 4), IDCANCEL) << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
    }
}

TEST_F(LibDialogTest, GroupSelectLibOfAFileThatDoesNotReadStaysOnTheShownLibrary) {
    hmi::test::MakeTempDir("libdialogs/Library");
    // Three bytes are too few to be a library, so reading fails. The length is given explicitly
    // and does not depend on where a zero byte falls.
    hmi::test::WriteTempFile("libdialogs/Library/Broken.glb", std::string("\x01\x02\x03", 3));
    g_context.SetGroupLibName("Panel", 0);
    // A named group in the shown library gives cell 2 a recognisable label, which would vanish if
    // the failed read had switched or cleared the library.
    groups.SetGroupName("pump", 0, 2);
    UiScript ui;
    ui.FileDialog(Path("Library/Broken.glb").c_str());
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Click(IDC_LIB_SELECT)
        .Then([](CDialog& d) {
            // Nothing is attached, and the cells, the list and Unattach Lib.
            // still speak of the library shown before.
            EXPECT_EQ(static_cast<CGroupLibraryDialog&>(d).m_libraryIndex, 0);
            EXPECT_EQ(Entries(d, IDC_LIB_GROUP_LIST), std::vector<std::string>{"Panel"});
            // The label of the old library is still there after the failed read, so its groups
            // were neither cleared nor overwritten.
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 2), "2: pump");
        })
        .Click(IDC_LIB_UNATTACH)
        .Cancel();
    ui.MessageBox(("Kaldor can not read this library file, so it is not attached :\n\n" +
                   Path("Library/Broken.glb") + "\n")
                      .c_str());
    // The question comes up because Unattach still applies to "Panel", the library shown before
    // the failed selection.
    ui.MessageBox(kUnattach, IDYES);
    CGroupLibraryDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ui.Verify();
    // Slot 0 is empty because the user detached it, slot 1 because the unreadable file never got
    // there.
    EXPECT_STREQ(g_context.GetGroupLibName(0), "");
    EXPECT_STREQ(g_context.GetGroupLibName(1), "");
}

TEST_F(LibDialogTest, GroupPlaceWarnsOfMissingLibrariesAndUnattachEmptiesTheSlot) {
    g_context.SetGroupLibName("Panel", 0);
    CPartObject part;
    part.m_type = 12;
    part.m_rect = CRect(0, 0, 30, 30);
    // The part takes its picture from shape library slot 0, which makes the group depend on that
    // library. The last two arguments of AddObject below repeat these two slot numbers.
    part.m_shapeLib = 0;
    part.m_bitmapLib = 100;
    // The group library remembers under which name it knew the shape library. The project has no
    // library "valves" attached, so Place has something to complain about.
    groups.SetShapeLibName("valves", 0, 0);
    groups.AddObject(&part, CRect(0, 0, 30, 30), 0, 0, 0, 100);
    UiScript ui;
    // Place is clicked first and the later clicks run in the same dialog, so the warning about
    // missing libraries does not close it. Deleting the group then leaves nothing to place.
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_LIB_SHAPE_LIST), std::vector<std::string>{"valves"});
        })
        .Click(IDC_LIB_PLACE)
        .Click(IDC_LIB_DELETE_GROUP)
        .Then([](CDialog& d) { EXPECT_FALSE(Enabled(d, IDC_LIB_PLACE)); })
        .Click(IDC_LIB_UNATTACH)
        .Then([](CDialog& d) {
            EXPECT_TRUE(Entries(d, IDC_LIB_GROUP_LIST).empty());
            EXPECT_FALSE(Enabled(d, IDC_LIB_UNATTACH));
            // With the last library detached the dialog falls to index 100, the value for no
            // library, and the labels change form: the number is followed by two blanks, not by
            // one as for a nameless group.
            EXPECT_EQ(static_cast<CGroupLibraryDialog&>(d).m_libraryIndex, 100);
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 3), "3:  ");
        })
        .Cancel();
    ui.MessageBox("You must import these libraries :\n\nvalves.slb\n");
    ui.MessageBox(kUnattach, IDYES);
    CGroupLibraryDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ui.Verify();
    // Stops before the first box is indexed in case none was recorded.
    ASSERT_GE(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find("valves.slb"), std::string::npos);
    EXPECT_STREQ(g_context.GetGroupLibName(0), "");
}

TEST_F(LibDialogTest, GroupNewLibraryTakesTheFirstFreeSlotAndRefusesDuplicates) {
    g_context.SetGroupLibName("A", 0);
    UiScript ui;
    // Two clicks on New open the name dialog twice. "A" is refused the second time and its dialog
    // stays open, which is why that script needs a Cancel after Ok.
    DialogScript& lib = ui.Dialog("IDD_GROUP_LIBRARY").Click(IDC_LIB_NEW).Click(IDC_LIB_NEW).Cancel();
    ui.Dialog("IDD_NEW_LIBRARY").Type(IDC_NEW_LIBRARY_NAME, "Fresh").Ok();
    ui.Dialog("IDD_NEW_LIBRARY").Type(IDC_NEW_LIBRARY_NAME, "A").Ok().Cancel();
    ui.MessageBox("\"A\" names the file of the attached library \"A\".\nEnter another name.");
    (void)lib;
    CGroupLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // Slot 0 is taken by "A", so "Fresh" lands in slot 1. The empty slot 2 shows that the refused
    // duplicate was not attached.
    EXPECT_STREQ(g_context.GetGroupLibName(1), "Fresh");
    EXPECT_STREQ(g_context.GetGroupLibName(2), "");
    // Marked, so that exit writes its file though it is empty.
    EXPECT_TRUE(groups.IsModified(1));
}

// New Lib. of the group, bitmap and shape library dialogs refuses, with a
// message and the dialog left open, a name that would reach another folder
// or that is no plain file name, and a name whose file is an attached
// library's file (in another case, or through a link): nothing is written
// inside or outside the Library folder and the attached library's file is
// never offered for replacing. A plain name is then still taken.
TEST_F(LibDialogTest, NewLibRefusesANameThatIsAPathOrAnAttachedLibrarysFile) {
    hmi::test::MakeTempDir("libdialogs/Library");
    // Three entries meet the attached library: "good" in another case, "alias" through the link,
    // and "../Library/Good" by a path. The others contain a separator, a colon or a tab, or are
    // dots alone, or end in a dot or a blank.
    const char* refused[] = {"../up", "a/b",  "a\\b", ".",  "..", "../Library/Good",
                             "good",  "a:b", "t\tab", "x.", "x ", "alias"};
    struct Kind {
        const char* dialog;
        const char* ext;
        int list;
    } kinds[] = {{"IDD_GROUP_LIBRARY", "glb", IDC_LIB_GROUP_LIST},
                 {"IDD_BITMAP_LIBRARY", "blb", IDC_LIB_BITMAP_LIST},
                 {"IDD_SHAPE_LIBRARY", "slb", IDC_LIB_SHAPE_LIST}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.dialog);
        const std::string good = Path(std::string("Library/Good.") + kind.ext);
        // The content need not be a real library, as nothing here reads it as one. It serves as a
        // fingerprint to show afterwards that the file was left alone.
        hmi::test::WriteTempFile(std::string("libdialogs/Library/Good.") + kind.ext, "attached library bytes");
        // create_symlink fails when the name is already there, so any leftover link is removed
        // first.
        std::filesystem::remove(Path(std::string("Library/alias.") + kind.ext));
        std::filesystem::create_symlink(good, Path(std::string("Library/alias.") + kind.ext));
        const std::string kindName(kind.dialog);
        // Group libraries are attached in the global context, bitmap and shape libraries in the
        // project, so the setup differs by kind.
        if (kindName == "IDD_GROUP_LIBRARY") g_context.SetGroupLibName("Good", 0);
        if (kindName == "IDD_BITMAP_LIBRARY") doc->SetBitmapLibName("Good", 0);
        if (kindName == "IDD_SHAPE_LIBRARY") doc->SetShapeLibName("Good", 0);

        UiScript ui;
        ui.Dialog(kind.dialog).Click(IDC_LIB_NEW).Cancel();
        // A single name dialog receives the whole list. That works because a refused name leaves
        // it open, and it closes only on the accepted name at the end.
        DialogScript& name = ui.Dialog("IDD_NEW_LIBRARY");
        for (const char* typed : refused) {
            name.Type(IDC_NEW_LIBRARY_NAME, typed).Ok();
            // Two of the typed names earn the message about an attached library. "../Library/Good"
            // would reach that file as well, but it is turned down earlier for not being a plain
            // name.
            const bool attached = std::string(typed) == "good" || std::string(typed) == "alias";
            ui.MessageBox(hmi::UnmarkedText((attached ? hmi::AttachedLibraryText(typed, "Good")
                                                      : hmi::NotALibraryNameText(typed))
                                                .view())
                              .c_str());
        }
        // A dot inside a name is allowed; of the two dotted forms, just the trailing one in "x."
        // is refused.
        name.Type(IDC_NEW_LIBRARY_NAME, "v1.2").Ok();
        RunLibraryDialog(kindName);
        ui.Verify();
        EXPECT_EQ(hmi::test::ReadFileBytes(good), "attached library bytes");
        // The queued messages are built with the dialogs' own text functions, so this literal pins
        // the wording down independently. The first box belongs to "../up", the first name typed.
        EXPECT_NE(ui.Boxes().front().shown.find("\"../up\" can not be a library name."), std::string::npos);
    }
    // The accepted name takes slot 1, next to "Good" in slot 0, for each of the three kinds.
    EXPECT_STREQ(g_context.GetGroupLibName(1), "v1.2");
    EXPECT_EQ(std::string(doc->GetBitmapLibName(1)), "v1.2");
    EXPECT_EQ(std::string(doc->GetShapeLibName(1)), "v1.2");
    // Nothing was written: the Library folder holds the attached files and
    // their links, and nothing lies beside it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Path("Library")))
        files.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    // There is no file for "v1.2" either: taking a new name attaches the library without writing
    // it to disk.
    EXPECT_EQ(files, (std::vector<std::string>{"Good.blb", "Good.glb", "Good.slb", "alias.blb", "alias.glb",
                                               "alias.slb"}));
    EXPECT_FALSE(std::filesystem::exists(Path("up.glb")));
}

// Library names typed in an alphabet the code page cannot hold are kept as
// typed: in the list, in the slot (the profile) and, through the slot, in the
// file's name; the limit counts letters, not bytes.
TEST_F(LibDialogTest, ANewLibraryNamedInAnotherAlphabetKeepsItsName) {
    // The two names differ just in their last letter. Were letters replaced by '?' or cut off,
    // both would become the same name and the second would be refused as a duplicate.
    const std::string library = "\xD0\xB1\xD0\xB8\xD0\xB1\xD0\xBB\xD0\xB8\xD0\xBE\xD1\x82\xD0\xB5\xD0\xBA\xD0\xB0";  // библиотека
    const std::string other = "\xD0\xB1\xD0\xB8\xD0\xB1\xD0\xBB\xD0\xB8\xD0\xBE\xD1\x82\xD0\xB5\xD0\xBA\xD0\xB8";    // библиотеки
    // Sixteen letters of two bytes each make 32 bytes, so a limit of sixteen counted in bytes
    // would keep half of them.
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += "\xD0\xB6";  // ж
    UiScript ui;
    // The list is read through Shown and not Entries, because the comparison needs the UTF-8 text
    // the widget displays.
    ui.Dialog("IDD_GROUP_LIBRARY")
        .Click(IDC_LIB_NEW)
        .Click(IDC_LIB_NEW)
        .Click(IDC_LIB_NEW)
        .Then([&](CDialog& d) {
            EXPECT_EQ(Shown(d, IDC_LIB_GROUP_LIST), (std::vector<std::string>{library, other, sixteen}));
        })
        .Cancel();
    ui.Dialog("IDD_NEW_LIBRARY").TypeKeys(IDC_NEW_LIBRARY_NAME, library.c_str()).Ok();
    ui.Dialog("IDD_NEW_LIBRARY").TypeKeys(IDC_NEW_LIBRARY_NAME, other.c_str()).Ok();
    ui.Dialog("IDD_NEW_LIBRARY").TypeKeys(IDC_NEW_LIBRARY_NAME, sixteen.c_str()).Ok();
    CGroupLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    EXPECT_EQ(std::string(g_context.GetGroupLibName(0)), library);
    EXPECT_EQ(std::string(g_context.GetGroupLibName(1)), other);
    EXPECT_EQ(std::string(g_context.GetGroupLibName(2)), sixteen);
    // The library's file carries the name.
    hmi::test::MakeTempDir("libdialogs/Library");
    // The path is put together with backslashes and the slot's name. The check that follows finds
    // the file under the same name with forward slashes.
    ASSERT_EQ(groups.SerializeLibrary(g_context.m_startDir + "\\Library\\" + g_context.GetGroupLibName(0) + ".glb", 1, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(Path("Library/" + library + ".glb")));

    // The bitmap library's list alike.
    UiScript bitmaps;
    // The new library takes the first place in the list. Should the list be empty, at(0) throws
    // and the test fails cleanly instead of reading past the end.
    bitmaps.Dialog("IDD_BITMAP_LIBRARY")
        .Click(IDC_LIB_NEW)
        .Then([&](CDialog& d) { EXPECT_EQ(Shown(d, IDC_LIB_BITMAP_LIST).at(0), library); })
        .Cancel();
    bitmaps.Dialog("IDD_NEW_LIBRARY").TypeKeys(IDC_NEW_LIBRARY_NAME, library.c_str()).Ok();
    CBitmapLibraryDialog bitmapDialog;
    bitmapDialog.DoModal();
    bitmaps.Verify();
    EXPECT_EQ(std::string(doc->GetBitmapLibName(0)), library);
}

// ---- Shape library --------------------------------------------------------

TEST_F(LibDialogTest, ShapeDialogWithoutLibrariesShowsTheBuiltInOnes) {
    UiScript ui;
    // Pages hold eight shapes, so five page downs lead from 0 to 40. The sixth, and a drag to 48,
    // stay there because 40 is the last page.
    ui.Dialog("IDD_SHAPE_LIBRARY")
        .Then([](CDialog& d) {
            auto& s = static_cast<CShapeLibraryDialog&>(d);
            EXPECT_EQ(Entries(d, IDC_LIB_SHAPE_LIST), (std::vector<std::string>{"SYS_Button", "SYS_Shape"}));
            // Built-in libraries have indices of their own, apart from the project's slots; the
            // first entry in the list, shown when nothing is attached, has index 80.
            EXPECT_EQ(s.m_libraryIndex, 80);
            // Outside select mode there is no choice to confirm, so OK is hidden and Cancel reads
            // "Close".
            EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowVisible());
            EXPECT_EQ(Text(d, IDCANCEL), "Close");
            EXPECT_TRUE(Enabled(d, IDC_LIB_PLACE));
            EXPECT_TRUE(Enabled(d, IDC_LIB_DELETE_SHAPE));
        })
        .Click(IDC_LIB_DELETE_SHAPE)
        .Click(IDC_LIB_STATE_BUTTON_FIRST + 2)
        .Then([](CDialog& d) {
            // The state buttons and the state list are two views of one value, so pressing button
            // 2 must move the list to entry 2. The shape shown has nothing to place in that state,
            // and Place goes off.
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_LIB_STATE))->GetCurSel(), 2);
            EXPECT_FALSE(Enabled(d, IDC_LIB_PLACE));
        })
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CShapeLibraryDialog&>(d).m_topShape, 40); })
        .Scroll(IDC_LIB_SCROLL, SB_PAGEDOWN)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CShapeLibraryDialog&>(d).m_topShape, 40); })
        .Drag(IDC_LIB_SCROLL, 48)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CShapeLibraryDialog&>(d).m_topShape, 40); })
        .Cancel();
    CShapeLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // Delete was enabled and clicked on a built-in shape, yet the project stays unmodified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LibDialogTest, ShapePickModeReturnsTheChosenShapeAndHidesPlace) {
    CShapeLIB source;
    auto r = Rect(5, 5, 25, 15);
    // The shape is shape 12 of slot 0, state 0, and the same indices return in each call. The
    // frame and the object are separate: the state gets a 30 x 20 rectangle, the object lies
    // within it.
    source.SetStateRect(CRect(0, 0, 30, 20), 0, 12, 0);
    source.AddObjectToState(r.get(), 0, 12, 0);
    source.SetDescription("valve", 0, 12);
    hmi::test::MakeTempDir("libdialogs/Library");
    ASSERT_EQ(source.SerializeLibrary(Path("Library/Valves.slb").c_str(), 1, 0), 1);

    UiScript ui;
    ui.FileDialog(Path("Library/Valves.slb").c_str());
    ui.Dialog("IDD_SHAPE_LIBRARY")
        .Click(IDC_LIB_SELECT)
        .Then([](CDialog& d) {
            auto& s = static_cast<CShapeLibraryDialog&>(d);
            EXPECT_EQ(Entries(d, IDC_LIB_SHAPE_LIST),
                      (std::vector<std::string>{"Valves", "SYS_Button", "SYS_Shape"}));
            // The selected file takes the first free slot and becomes the shown library, ahead of
            // the two built-in ones.
            EXPECT_EQ(s.m_libraryIndex, 0);
            // The preset shape 12 survives the change of library: its page starts at 8, so it
            // appears in cell 12 - 8 = 4.
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 4), "12: valve");
            EXPECT_FALSE(Enabled(d, IDC_LIB_PLACE));
        })
        .Ok();
    CShapeLibraryDialog dlg;
    // Select mode turns the dialog into a picker: OK returns a shape to the caller and Place is
    // disabled.
    dlg.m_selectMode = 1;
    dlg.m_shapeIndex = 12;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_shapeIndex, 12);
    // This member tells the caller whether the dialog ended through Place; here it ended through
    // OK.
    EXPECT_EQ(dlg.m_placeRequested, 0);
    EXPECT_STREQ(doc->GetShapeLibName(0), "Valves");
    // The one object written to the file is now in the project's own library, so the content was
    // read and not merely the name.
    EXPECT_EQ(doc->m_shapeLib.GetStateObjectCount(0, 12, 0), 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LibDialogTest, ShapeUnattachMarksTheProjectModified) {
    doc->SetShapeLibName("Valves", 3);
    UiScript ui;
    // The answers are used in order: No to the first click, which leaves three entries, and Yes to
    // the second, which leaves the two built-in ones.
    ui.MessageBox(kUnattach, IDNO);
    ui.MessageBox(kUnattach, IDYES);
    ui.Dialog("IDD_SHAPE_LIBRARY")
        .Click(IDC_LIB_UNATTACH_SHAPE)
        .Then([](CDialog& d) { EXPECT_EQ(Entries(d, IDC_LIB_SHAPE_LIST).size(), 3u); })
        .Click(IDC_LIB_UNATTACH_SHAPE)
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_LIB_SHAPE_LIST).size(), 2u);
            // Once the shown library is gone the dialog moves to the first built-in one.
            EXPECT_EQ(static_cast<CShapeLibraryDialog&>(d).m_libraryIndex, 80);
        })
        .Cancel();
    CShapeLibraryDialog dlg;
    // Presets the library to open on, so that Unattach applies to slot 3.
    dlg.m_libraryIndex = 3;
    dlg.DoModal();
    ui.Verify();
    EXPECT_STREQ(doc->GetShapeLibName(3), "");
    EXPECT_TRUE(doc->IsModified());
}

// Select Lib. of a bitmap or shape library file that does not read names the
// file, as the file system spells it, and attaches nothing (the group
// library's is above).
TEST_F(LibDialogTest, SelectLibOfADamagedFileNamesItAndAttachesNothing) {
    hmi::test::MakeTempDir("libdialogs/Library");
    struct Kind {
        const char *dialog, *file;
        int list;
    } kinds[] = {{"IDD_BITMAP_LIBRARY", "Library/Broken.blb", IDC_LIB_BITMAP_LIST},
                 {"IDD_SHAPE_LIBRARY", "Library/\xD0\xB1\xD0\xB8\xD0\xB1\xD0\xBB.slb", IDC_LIB_SHAPE_LIST}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.dialog);
        // The explicit length matters here: the data holds zero bytes, and without the 3 the
        // string would end after its first byte.
        hmi::test::WriteTempFile(std::string("libdialogs/") + k.file, std::string("\x05\x00\x00", 3));
        UiScript ui;
        ui.FileDialog(Path(k.file).c_str());
        // Declared outside the script because one step stores the count and a later step compares
        // against it, both while the dialog runs. Comparing counts keeps the check independent of
        // how many built-in entries a dialog lists.
        size_t entries = 0;
        ui.Dialog(k.dialog)
            .Then([&](CDialog& d) { entries = Entries(d, k.list).size(); })
            .Click(IDC_LIB_SELECT)
            .Then([&](CDialog& d) { EXPECT_EQ(Entries(d, k.list).size(), entries); })
            .Cancel();
        const std::string told = "Kaldor can not read this library file, so it is not attached :\n\n" + Path(k.file) + "\n";
        ui.MessageBox(told.c_str());
        // The scripts above are already queued, and the call returns once the Cancel step has
        // closed the dialog.
        RunLibraryDialog(k.dialog);
        ui.Verify();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        // The second file name is Cyrillic, so the text is compared as shown to the user, where a
        // letter lost in conversion would be visible.
        EXPECT_EQ(ui.Boxes()[0].shown, told) << "the name as the file system spells it";
        EXPECT_STREQ(doc->GetBitmapLibName(0), "");
        EXPECT_STREQ(doc->GetShapeLibName(0), "");
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(LibDialogTest, NewLibraryAsksBeforeAFileOfTheSameNameWouldBeReplaced) {
    hmi::test::MakeTempDir("libdialogs/Library");
    hmi::test::WriteTempFile("libdialogs/Library/Valves.slb", "kept");
    // The question carries the full path, joined with backslashes the way the dialog builds it,
    // although the file itself was written through forward slashes.
    const std::string question =
        std::string(g_context.m_startDir) + "\\Library\\Valves.slb\nThis file already exists. Replace existing file ?";
    UiScript ui;
    // No ends the first attempt completely, so the second one needs another click on New and
    // another name dialog.
    ui.Dialog("IDD_SHAPE_LIBRARY").Click(IDC_LIB_NEW).Click(IDC_LIB_NEW).Cancel();
    ui.Dialog("IDD_NEW_LIBRARY").Type(IDC_NEW_LIBRARY_NAME, "Valves").Ok();
    ui.MessageBox(question.c_str(), IDNO);
    ui.Dialog("IDD_NEW_LIBRARY").Type(IDC_NEW_LIBRARY_NAME, "Valves").Ok();
    ui.MessageBox(question.c_str(), IDYES);
    CShapeLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // Slot 0 was filled by the attempt answered Yes. Had No attached the library too, slot 1 would
    // not be empty.
    EXPECT_STREQ(doc->GetShapeLibName(0), "Valves");
    EXPECT_STREQ(doc->GetShapeLibName(1), "");
}

// ---- Bitmap library -------------------------------------------------------

TEST_F(LibDialogTest, BitmapPagingAndTheAttachLimit) {
    // Eighteen libraries are the most a project can attach. Together with the two built-in ones
    // the list then has 20 entries, and both Select and New are disabled.
    for (int s = 0; s < 18; ++s) doc->SetBitmapLibName(("L" + std::to_string(s)).c_str(), s);
    struct Case {
        int entry, top, cell;
    };
    // Bitmap pages hold four groups, not eight: 45 is cell 1 of the page from 44, and 50 is out of
    // range and opens the first page.
    for (const Case& c : {Case{45, 44, 1}, Case{50, 0, 0}}) {
        UiScript ui;
        ui.Dialog("IDD_BITMAP_LIBRARY").Then([&](CDialog& d) {
            auto& b = static_cast<CBitmapLibraryDialog&>(d);
            EXPECT_EQ(b.m_topGroup, c.top);
            EXPECT_EQ(b.m_selectedCell, c.cell);
            EXPECT_EQ(Entries(d, IDC_LIB_BITMAP_LIST).size(), 20u);
            EXPECT_FALSE(Enabled(d, IDC_LIB_SELECT));
            EXPECT_FALSE(Enabled(d, IDC_LIB_NEW));
        }).Cancel();
        CBitmapLibraryDialog dlg;
        dlg.m_groupIndex = BYTE(c.entry);
        dlg.DoModal();
        ui.Verify();
    }
    // Freeing one slot is enough to make New available again.
    doc->SetBitmapLibName("", 17);
    UiScript ui;
    // Checks both ends of the range: a line up on the first page stays at 0, a drag to 48 stops at
    // the last page, 44, and a line down from there goes no further.
    ui.Dialog("IDD_BITMAP_LIBRARY")
        .Then([](CDialog& d) { EXPECT_TRUE(Enabled(d, IDC_LIB_NEW)); })
        .Scroll(IDC_LIB_SCROLL_BITMAP, SB_LINEUP)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CBitmapLibraryDialog&>(d).m_topGroup, 0); })
        .Drag(IDC_LIB_SCROLL_BITMAP, 48)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CBitmapLibraryDialog&>(d).m_topGroup, 44); })
        .Scroll(IDC_LIB_SCROLL_BITMAP, SB_LINEDOWN)
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CBitmapLibraryDialog&>(d).m_topGroup, 44); })
        .Cancel();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
}

TEST_F(LibDialogTest, BitmapBuiltInEntryShowsTwoStatesAndExportsAnEmptyFile) {
    // Export on a built-in entry is enabled and does ask for a file, though there is no stored
    // bitmap behind it. Choosing state 2, which the built-in button lacks, turns the command off.
    UiScript ui;
    ui.FileDialog(Path("out.bmp").c_str());
    ui.Dialog("IDD_BITMAP_LIBRARY")
        .Then([](CDialog& d) {
            EXPECT_EQ(static_cast<CBitmapLibraryDialog&>(d).m_libraryIndex, 80);
            EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST), "0:SYS_Button");
            EXPECT_TRUE(Enabled(d, IDC_LIB_EXPORT_BITMAP));
        })
        .Click(IDC_LIB_EXPORT_BITMAP)
        .Click(IDC_LIB_DELETE_BITMAP)
        .Choose(IDC_LIB_STATE, 2)
        .Then([](CDialog& d) { EXPECT_FALSE(Enabled(d, IDC_LIB_EXPORT_BITMAP)); })
        .Cancel();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // The same empty string would come back if the helper reads a file that holds nothing, which
    // is the result expected for a built-in entry.
    EXPECT_EQ(hmi::test::ReadFileBytes(Path("out.bmp")), "");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LibDialogTest, ImportWizardGoesBackAndImportsEveryState) {
    doc->SetBitmapLibName("Icons", 0);
    // The three widths 4, 6 and 8 tell the pictures apart, so a check on the width later shows
    // which file went to which state.
    const std::string a = WriteBmp("a.bmp", 4, 2), b = WriteBmp("b.bmp", 6, 2), c = WriteBmp("c.bmp", 8, 2);
    UiScript ui;
    // These checks run after the wizard has closed. Group 5 has been brought into view: its page
    // starts at 4, so it is cell 1, with its three states counted beside it.
    ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_ADD_BITMAP).Then([](CDialog& d) {
        auto& bd = static_cast<CBitmapLibraryDialog&>(d);
        EXPECT_EQ(bd.m_topGroup, 4);
        EXPECT_EQ(bd.m_selectedCell, 1);
        EXPECT_EQ(Text(d, IDC_LIB_COUNT_FIRST + 1), "3");
        EXPECT_EQ(Text(d, IDC_LIB_CELL_TEXT_FIRST + 1), "5:valve");
    }).Cancel();
    // Three states mean three pages of the picture dialog, each of them queued below in the order
    // in which the wizard opens them.
    ui.Dialog("IDD_IMPORT_BITMAP").Choose(IDC_IMPORT_NUMBER, 5).Type(IDC_IMPORT_NAME, "valve").Type(IDC_IMPORT_STATES, "3").Ok();
    ui.FileDialog(a.c_str());
    ui.Dialog("IDD_GET_BITMAP")
        .Then([](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_GETBMP_GROUP), "State 0");
            EXPECT_FALSE(Enabled(d, IDOK));
        })
        .Click(IDC_GETBMP_BROWSE)
        .Check(IDC_GETBMP_TRANSPARENT)
        .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_GETBMP_WIDTH), "4"); })
        .Ok();
    // Back on state 1 returns to state 0 with its file and colour kept.
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BACK);
    // State 0 comes up for the second time and goes on without another browse, so no further file
    // answer is queued for it.
    ui.Dialog("IDD_GET_BITMAP")
        .Then([&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_GETBMP_GROUP), "State 0");
            EXPECT_EQ(Text(d, IDC_GETBMP_PATH), a);
            EXPECT_TRUE(Enabled(d, IDOK));
            EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_GETBMP_TRANSPARENT))->GetCheck());
        })
        .Ok();
    ui.FileDialog(b.c_str());
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BROWSE).Ok();
    ui.FileDialog(c.c_str());
    // The last state's page labels its OK button "Finished" to show that the import follows.
    ui.Dialog("IDD_GET_BITMAP")
        .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDOK), "Finished"); })
        .Click(IDC_GETBMP_BROWSE)
        .Ok();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // The count is asserted first because the next check dereferences the bitmap of state 1, which
    // would be null if the import had failed.
    ASSERT_EQ(doc->m_bitmapLib.GetBitmapCount(0, 5), 3);
    EXPECT_EQ(doc->m_bitmapLib.GetBitmap(0, 5, 1)->GetDimensions().cx, 6);
    EXPECT_STREQ(doc->m_bitmapLib.GetGroupName(0, 5), "valve");
    EXPECT_TRUE(doc->IsModified());
}

// A picture whose path holds letters the code page cannot hold: shown as it
// is spelled, and the path typed over it is the one imported.
TEST_F(LibDialogTest, ImportWizardTakesAPathInAnotherAlphabet) {
    doc->SetBitmapLibName("Icons", 0);
    const std::string a = WriteBmp("a.bmp", 4, 2);
    // The literal is split before the 8 because a hexadecimal escape takes in as many hex digits
    // as follow, and the digit would become part of the last byte.
    const std::string small = WriteBmp("\xD0\xBC\xD0\xB0\xD0\xBB\xD0\xB5\xD0\xBD\xD1\x8C\xD0\xBA\xD0\xB8\xD0\xB9" "8.bmp", 6, 2);  // маленький8.bmp
    UiScript ui;
    ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_ADD_BITMAP).Cancel();
    ui.Dialog("IDD_IMPORT_BITMAP").Type(IDC_IMPORT_NAME, "small").Type(IDC_IMPORT_STATES, "2").Ok();
    ui.FileDialog(small.c_str());
    ui.Dialog("IDD_GET_BITMAP")
        .Click(IDC_GETBMP_BROWSE)
        .Then([&](CDialog& d) { EXPECT_EQ(ShownText(d, IDC_GETBMP_PATH), small); })
        .Ok();
    ui.FileDialog(a.c_str());
    // The second state browses to one picture and then has another path typed over it. The import
    // must use what stands in the field, not the file last browsed.
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BROWSE).TypeKeys(IDC_GETBMP_PATH, small.c_str()).Ok();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    ASSERT_EQ(doc->m_bitmapLib.GetBitmapCount(0, 0), 2);
    // Both widths are 6, the width of the Cyrillic-named file. A 4 in state 1 would mean that the
    // browsed a.bmp was taken.
    EXPECT_EQ(doc->m_bitmapLib.GetBitmap(0, 0, 0)->GetDimensions().cx, 6);
    EXPECT_EQ(doc->m_bitmapLib.GetBitmap(0, 0, 1)->GetDimensions().cx, 6);
}

TEST_F(LibDialogTest, ImportWizardBackOnTheFirstStateAndCancelImportNothing) {
    doc->SetBitmapLibName("Icons", 0);
    const std::string a = WriteBmp("a.bmp", 4, 2);
    UiScript ui;
    ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_ADD_BITMAP).Cancel();
    // "ninechars" has nine letters, one more than allowed. The message leaves the dialog open, and
    // the same script types a shorter name.
    ui.Dialog("IDD_IMPORT_BITMAP").Type(IDC_IMPORT_NAME, "ninechars").Ok().Type(IDC_IMPORT_NAME, "x").Ok();
    ui.MessageBox("Please enter no more than 8 characters.");
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BACK);
    // The Import Bitmap dialog again, with its previous entries.
    ui.Dialog("IDD_IMPORT_BITMAP")
        .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_IMPORT_NAME), "x"); })
        .Type(IDC_IMPORT_STATES, "2")
        .Ok();
    ui.FileDialog(a.c_str());
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BROWSE).Ok();
    // Cancel comes on state 1, after state 0 already has its file. Nothing may be stored until the
    // last page is confirmed.
    ui.Dialog("IDD_GET_BITMAP").Cancel();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    EXPECT_EQ(doc->m_bitmapLib.GetBitmapCount(0, 0), 0);
    EXPECT_FALSE(doc->IsModified());
}

// The bitmap name is stored as code-page text that the older build reads too:
// a letter the code page cannot hold is refused with a message before
// anything is stored, never kept as '?'; eight letters of the code page's
// own are taken.
TEST_F(LibDialogTest, ImportRefusesABitmapNameTheCodePageCannotHold) {
    doc->SetBitmapLibName("Icons", 0);
    const std::string a = WriteBmp("a.bmp", 4, 2);
    UiScript ui;
    ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_ADD_BITMAP).Cancel();
    // The three tries run in one dialog. The second literal is split before the "e", which is
    // itself a hex digit and would otherwise be swallowed by the escape.
    ui.Dialog("IDD_IMPORT_BITMAP")
        .TypeKeys(IDC_IMPORT_NAME, "\xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1")  // εικόνα
        .Ok()
        .TypeKeys(IDC_IMPORT_NAME, "Gr\xC3\xB6\xC3\x9F" "e \xCE\xB1")  // Größe α
        .Ok()
        .TypeKeys(IDC_IMPORT_NAME, "Gr\xC3\xB6\xC3\x9F" "e123")  // Größe123
        .Ok();
    ui.MessageBox("The letters \xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1 are not in the system's code page "
                  "(1252), so the name can not hold them.\nPlease use other letters.");
    // The second message lists just the alpha, since the other letters of that name exist in the
    // code page.
    ui.MessageBox("The letters \xCE\xB1 are not in the system's code page (1252), so the name can not hold them.\n"
                  "Please use other letters.");
    ui.FileDialog(a.c_str());
    ui.Dialog("IDD_GET_BITMAP").Click(IDC_GETBMP_BROWSE).Ok();
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    // Stored in the code page the name takes one byte per letter, eight in all, with \xF6 and \xDF
    // for the two special letters. In UTF-8 it would need ten.
    EXPECT_STREQ(doc->m_bitmapLib.GetGroupName(0, 0), "Gr\xF6\xDF" "e123");
    // Looks through the remaining groups, so a refused attempt that had stored something elsewhere
    // would be found.
    for (int g = 1; g < 48; ++g) EXPECT_EQ(doc->m_bitmapLib.GetBitmapCount(0, BYTE(g)), 0) << g;
}

TEST_F(LibDialogTest, ImportOverAnExistingGroupAsksFirst) {
    doc->SetBitmapLibName("Icons", 0);
    const CString path = WriteBmp("a.bmp", 4, 2).c_str();
    const DWORD zero = 0;
    // Fills group 0 directly, without the dialogs. There is one state, so the address of a single
    // path and of a single zero is enough for the pointer arguments.
    doc->m_bitmapLib.ImportBitmaps("old", 1, &path, 0, 0, &zero, &zero, &zero, &zero);
    UiScript ui;
    ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_ADD_BITMAP).Cancel();
    // Confirming without a choice keeps the suggested group 0, which is the occupied one. After
    // the No there is no picture dialog queued, because the wizard must stop there.
    ui.Dialog("IDD_IMPORT_BITMAP").Ok();
    ui.MessageBox(kOverwrite, IDNO);
    CBitmapLibraryDialog dlg;
    dlg.DoModal();
    ui.Verify();
    EXPECT_STREQ(doc->m_bitmapLib.GetGroupName(0, 0), "old");
}

// Export writes the bitmap beside the chosen file, which it replaces only
// once whole: a disk that fills midway or a folder that takes no file is
// reported, and the file that was there stays.
TEST_F(LibDialogTest, BitmapExportThatCannotBeWrittenIsReportedAndKeepsTheOldFile) {
    doc->SetBitmapLibName("Icons", 0);
    const CString picture = WriteBmp("big.bmp", 64, 64).c_str();
    const DWORD zero = 0;
    doc->m_bitmapLib.ImportBitmaps("big", 1, &picture, 0, 0, &zero, &zero, &zero, &zero);
    for (const char* name : {"full disk", "no folder", "written"}) {
        SCOPED_TRACE(name);
        const std::string what = name;
        const std::string folder = hmi::test::MakeTempDir("export");
        // In the "no folder" case the path runs through something that is a file, so nothing can
        // be created there and there is no old file to ask about.
        const std::string path =
            what == "no folder" ? hmi::test::PathUnderAFile(folder, "out.bmp") : folder + "/out.bmp";
        if (what != "no folder") hmi::test::WriteTempFile("export/out.bmp", "the old file");
        // The number of entries is taken before the export and compared afterwards, so a temporary
        // file left behind in any of the three cases would be noticed.
        const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
        // Lives outside the script so that one step can set the limit and the step after Export
        // can lift it. That keeps the limit from touching the reads and writes made by the test
        // itself.
        std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
        UiScript ui;
        ui.Dialog("IDD_BITMAP_LIBRARY")
            .Then([&](CDialog&) {
                // The picture has 64 * 64 = 4096 pixel bytes, so a limit of 2048 breaks the write
                // in the middle and not at its start.
                if (what == "full disk") full = std::make_unique<hmi::test::ScopedFileSizeLimit>(2048);
            })
            .Click(IDC_LIB_EXPORT_BITMAP)
            .Then([&](CDialog&) { full.reset(); })
            .Cancel();
        ui.FileDialog(path.c_str());
        if (what != "no folder") ui.MessageBox("out.bmp already exists.\nDo you want to replace it?", IDYES);
        if (what != "written") ui.MessageBox((path + "\nThe file could not be written.").c_str());
        CBitmapLibraryDialog dlg;
        dlg.DoModal();
        ui.Verify();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), files);
        const std::string bytes = hmi::test::ReadFileBytes(path);
        if (what == "full disk") EXPECT_EQ(bytes, "the old file");
        if (what == "written") {
            EXPECT_EQ(bytes.substr(0, 2), "BM");
            // With more than 4096 bytes the file holds the complete pixels, not merely a header.
            EXPECT_GT(bytes.size(), 64u * 64u);
        }
    }
}

// Export's name stands for the file it will write: in another case or
// without its extension it is the picture already there, replaced only after
// the question that names it; No writes nothing and lets another name be
// given.
TEST_F(LibDialogTest, BitmapExportAsksAboutTheFileANameMeets) {
    doc->SetBitmapLibName("Icons", 0);
    const CString picture = WriteBmp("big.bmp", 8, 8).c_str();
    const DWORD zero = 0;
    doc->m_bitmapLib.ImportBitmaps("big", 1, &picture, 0, 0, &zero, &zero, &zero, &zero);
    struct Case {
        const char* typed;
        // Yes and No alternate, so both outcomes are tried on names that differ from "pic.bmp" in
        // case, extension or both.
        int answer;
    } cases[] = {{"PIC", IDYES}, {"Pic.BMP", IDNO}, {"pic", IDYES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The folder and the old file are set up again for each case, since a Yes in the case
        // before has replaced the file.
        const std::string folder = hmi::test::MakeTempDir("exportnames");
        const std::string existing = hmi::test::WriteTempFile("exportnames/pic.bmp", "the old file");
        UiScript ui;
        ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_LIB_EXPORT_BITMAP).Cancel();
        ui.FileDialog((folder + "/" + c.typed).c_str());
        // The question gives the name as it stands on disk, not as it was typed.
        ui.MessageBox("pic.bmp already exists.\nDo you want to replace it?", c.answer);
        // No brings the file dialog back for another name, and cancelling that one ends the
        // export.
        if (c.answer == IDNO) ui.FileDialog(nullptr, IDCANCEL);
        CBitmapLibraryDialog dlg;
        dlg.DoModal();
        ui.Verify();
        // A single entry means the typed name did not create a second file such as "PIC" beside
        // the first.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        const std::string bytes = hmi::test::ReadFileBytes(existing);
        if (c.answer == IDYES)
            EXPECT_EQ(bytes.substr(0, 2), "BM");
        else
            EXPECT_EQ(bytes, "the old file");
    }
}

TEST_F(LibDialogTest, GetBitmapRefusesLargeAndDeepImages) {
    struct Case {
        int w, h, bits;
        const char* message;  // nullptr: accepted
    };
    // 640 x 480 is the largest size accepted and 641 is one too many. Depths above 8 bits are
    // refused, and 16 bits gets the same text as 24.
    const Case cases[] = {
        {640, 480, 8, nullptr},
        {641, 480, 8, "Bitmap is overange!"},
        {4, 4, 24, "Does not Support 24-Bit Bitmap file !\n"},
        {4, 4, 16, "Does not Support 24-Bit Bitmap file !\n"},
        {4, 4, 4, nullptr},
    };
    for (const Case& c : cases) {
        // A valid file is browsed first so that OK is already enabled. The refused file must then
        // switch it off again, not merely leave it off.
        const std::string good = WriteBmp("good.bmp", 2, 2);
        const std::string path = WriteBmp("case.bmp", c.w, c.h, c.bits);
        UiScript ui;
        ui.FileDialog(good.c_str());
        ui.FileDialog(path.c_str());
        if (c.message) ui.MessageBox(c.message);
        ui.Dialog("IDD_GET_BITMAP")
            .Click(IDC_GETBMP_BROWSE)
            .Click(IDC_GETBMP_BROWSE)
            .Then([&](CDialog& d) {
                EXPECT_EQ(Enabled(d, IDOK), c.message == nullptr) << c.w << "x" << c.h << "x" << c.bits;
            })
            .Cancel();
        CGetBitmapDialog page;
        page.DoModal();
        ui.Verify();
        // The member follows the last file chosen: a refused picture clears the validity that the
        // good one had set.
        EXPECT_EQ(page.m_fileValid, c.message == nullptr ? 1 : 0);
    }
}

TEST_F(LibDialogTest, GetBitmapChecksATypedPathOnNext) {
    // The good file enables OK, the typed path then replaces it unchecked. The size is tested when
    // OK is pressed: the message appears, the dialog stays and the button goes off.
    const std::string good = WriteBmp("good.bmp", 2, 2);
    const std::string wide = WriteBmp("wide.bmp", 700, 480);
    UiScript ui;
    ui.FileDialog(good.c_str());
    ui.MessageBox("Bitmap is overange!");
    ui.Dialog("IDD_GET_BITMAP")
        .Click(IDC_GETBMP_BROWSE)
        .Type(IDC_GETBMP_PATH, wide.c_str())
        .Ok()
        .Then([](CDialog& d) { EXPECT_FALSE(Enabled(d, IDOK)); })
        .Cancel();
    CGetBitmapDialog page;
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    ui.Verify();
}

// ---- Small dialogs --------------------------------------------------------

TEST_F(LibDialogTest, GridSnapAcceptsThreeToSixty) {
    UiScript ui;
    // 2 and 61 lie just outside the range, while 3 and 60 are its ends and must pass. Each refusal
    // keeps the dialog open, so a single script covers them all.
    ui.Dialog("IDD_GRID_SNAP")
        .Type(IDC_GRID_X, "2")
        .Ok()
        .Type(IDC_GRID_X, "61")
        .Ok()
        .Type(IDC_GRID_X, "3")
        .Type(IDC_GRID_Y, "60")
        .Check(IDC_GRID_SNAP)
        .Check(IDC_GRID_FIX)
        .Ok();
    ui.MessageBox("Please enter an integer between 3 and 60.");
    ui.MessageBox("Please enter an integer between 3 and 60.");
    CGridSnapDialog dlg;
    // Preset and not touched by the script, so the 1 found afterwards shows that the dialog
    // returns a switch it was given.
    dlg.m_gridOn = 1;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_gridX, 3);
    EXPECT_EQ(dlg.m_gridY, 60);
    EXPECT_EQ(dlg.m_gridOn, 1);
    EXPECT_EQ(dlg.m_snap, 1);
    EXPECT_EQ(dlg.m_fixObjects, 1);
}

TEST_F(LibDialogTest, PrintAttributesAndPatternStyleKeepTheChoice) {
    UiScript ui;
    ui.Dialog("IDD_PRINT_ATTRIBUTES")
        .Then([](CDialog& d) {
            // The dialog is entered with mode 9 and shows button 5 as checked, so a mode is not
            // always the offset of its button. Button 2, chosen next, does give mode 2.
            EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_PRINT_MODE_FIRST + 5))->GetCheck());
        })
        .Check(IDC_PRINT_MODE_FIRST + 2)
        .Ok();
    // Two scripts for the same dialog serve the two calls below in order: the first confirms cell
    // 26, the second clicks cell 3 and cancels.
    ui.Dialog("IDD_PATTERN_STYLE")
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CPatternStyleDialog&>(d).m_pattern, 7); })
        .Then([](CDialog& d) { static_cast<CPatternStyleDialog&>(d).OnCellClicked(26); })
        .Ok();
    ui.Dialog("IDD_PATTERN_STYLE")
        .Then([](CDialog& d) { static_cast<CPatternStyleDialog&>(d).OnCellClicked(3); })
        .Cancel();
    CPrintAttributesDialog print;
    print.m_printMode = 9;
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_EQ(print.m_printMode, 2);
    CPatternStyleDialog pattern;
    pattern.m_pattern = 7;
    ASSERT_EQ(pattern.DoModal(), IDOK);
    EXPECT_EQ(pattern.m_pattern, 26);
    CPatternStyleDialog cancelled;
    cancelled.DoModal();
    // The clicked cell 3 is dropped on Cancel, and the member keeps its initial 1.
    EXPECT_EQ(cancelled.m_pattern, 1);
    ui.Verify();
}

}  // namespace

// ---- Colour arrows ----------------------------------------------------------

TEST_F(LibDialogTest, ColourArrowsSetTheCellBackgroundAndTheFrameColour) {
    // Both background colours are global settings that the dialogs change, so they are saved here
    // and put back at the end.
    const WORD bitmapBack = g_context.m_bitmapLibBackColor, shapeBack = g_context.m_shapeLibBackColor;
    // Makes a script step that clicks cell n. The value n is copied into the step, which runs
    // later, inside the dialog.
    auto pick = [](int n) { return [n](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(n); }; };
    {
        UiScript ui;
        ui.Dialog("IDD_BITMAP_LIBRARY").Click(IDC_BITMAP_BACK_ARROW).Click(IDC_BITMAP_FRAME_ARROW).Ok();
        ui.Dialog("IDD_COLOR_PICKER").Then(pick(4)).Ok();
        ui.Dialog("IDD_FRAME_COLOR").Then(pick(15)).Ok();
        CBitmapLibraryDialog dlg;
        dlg.m_selectMode = 1;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ui.Verify();
        // The members receive the colour behind the cell, not the cell's number: cell 4 gives 211
        // here, and cell 15 of the frame picker gives 127.
        EXPECT_EQ(g_context.m_bitmapLibBackColor, 211);
        EXPECT_EQ(dlg.m_frameColor, 127);
    }
    {
        // A grey model picks the frame among its four levels; Cancel keeps both colours.
        g_context.SetActiveDoc(doc.get(), 0, 2, 0);
        UiScript ui;
        ui.Dialog("IDD_SHAPE_LIBRARY")
            .Click(IDC_SHAPE_FRAME_ARROW)
            .Click(IDC_SHAPE_BACK_ARROW)
            .Click(IDC_SHAPE_FRAME_ARROW)
            .Ok();
        // The pickers open in the order of the clicks above: frame, background, frame. The first
        // one clicks a cell and then cancels, so that click must leave no trace.
        ui.Dialog("IDD_FOUR_COLOR").Then(pick(1)).Cancel();
        ui.Dialog("IDD_COLOR_PICKER").Cancel();
        ui.Dialog("IDD_FOUR_COLOR").Then(pick(2)).Ok();
        CShapeLibraryDialog dlg;
        dlg.m_selectMode = 1;
        dlg.m_frameColor = 7;
        dlg.DoModal();
        ui.Verify();
        EXPECT_EQ(g_context.m_shapeLibBackColor, shapeBack);
        // The result belongs to cell 2 of the second frame picker; the 7 set before the dialog
        // opened and the cancelled cell 1 are both gone.
        EXPECT_EQ(dlg.m_frameColor, 131);
    }
    // The checks above are EXPECT and not ASSERT, so a failing one still reaches these two lines
    // and later tests start with the old colours.
    g_context.m_bitmapLibBackColor = bitmapBack;
    g_context.m_shapeLibBackColor = shapeBack;
}

TEST_F(LibDialogTest, MultiCopyChecksItsRangesAndKeepsAnUnlistedStep) {
    UiScript ui;
    // Ends in range errors on purpose: 201 is one above the quantity limit and 301 one above the
    // distance limit. The limits differ at the bottom, where a distance may be 0 but a quantity
    // must be at least 1.
    ui.Dialog("IDD_MULTI_COPY")
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_MCOPY_ADJUST).size(), 65u);
            EXPECT_EQ(Entries(d, IDC_MCOPY_ADJUST).front(), "-32");
            // The list runs from -32 to 32, which makes 65 entries. The preset step 40 is not
            // among them, so no entry is selected.
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_MCOPY_ADJUST))->GetCurSel(), -1);
            EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_MCOPY_INTERVAL))->GetCheck());
            EXPECT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDC_MCOPY_RGT))->GetCheck());
        })
        .Type(IDC_MCOPY_QX, "201")
        .Ok()
        .Type(IDC_MCOPY_QX, "200")
        .Type(IDC_MCOPY_X, "0")
        .Type(IDC_MCOPY_Y, "301")
        .Ok()
        .Type(IDC_MCOPY_Y, "0")
        .Check(IDC_MCOPY_PITCH)
        .Check(IDC_MCOPY_BTM)
        .Ok();
    ui.MessageBox("Please enter an integer between 1 and 200.");
    ui.MessageBox("Please enter an integer between 0 and 300.");
    CMultiCopyDialog dlg;
    dlg.m_placeMode = 1;
    dlg.m_adjust = 40;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_quantityX, 200);
    EXPECT_EQ(dlg.m_xDistance, 0);
    EXPECT_EQ(dlg.m_yDistance, 0);
    EXPECT_EQ(dlg.m_placeMode, 0);
    EXPECT_EQ(dlg.m_incrementWay, 1);
    // With nothing selected in the list the dialog leaves the member alone, so the unlisted 40
    // survives OK.
    EXPECT_EQ(dlg.m_adjust, 40);

    UiScript choose;
    // The same choice of -5 is made twice, cancelled here and confirmed below. Cancel must leave
    // the initial step 1 and direction 0.
    choose.Dialog("IDD_MULTI_COPY").Choose(IDC_MCOPY_ADJUST, "-5").Check(IDC_MCOPY_BTM).Cancel();
    CMultiCopyDialog cancelled;
    cancelled.DoModal();
    choose.Verify();
    EXPECT_EQ(cancelled.m_adjust, 1);
    EXPECT_EQ(cancelled.m_incrementWay, 0);
    UiScript ok;
    ok.Dialog("IDD_MULTI_COPY").Choose(IDC_MCOPY_ADJUST, "-5").Ok();
    CMultiCopyDialog taken;
    taken.DoModal();
    ok.Verify();
    // The listed text "-5" comes back as a signed number, not as its position in the list.
    EXPECT_EQ(taken.m_adjust, -5);
}
