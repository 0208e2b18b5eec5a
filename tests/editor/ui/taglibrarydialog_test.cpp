// The Tag and Tag Library dialogs driven by scripts on an open project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/recordlibrary.h"
#include "editor/model/tagobject.h"
#include "editor/ui/tagdialog.h"
#include "editor/ui/taglabelids.h"
#include "editor/ui/taglibrarydialog.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "tests/editor/ui/dialogfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using uitest::ListLines;
using uitest::Names;

namespace {

// Plays scripted input against the Tag Library dialog and the Tag dialogs it opens, then checks
// the project's tag list, the parts bound to the tags and the modified flag. A test seeds the
// project, queues the scripts for dialogs and message boxes in the order they will appear, and
// calls Run, which blocks in DoModal while they are played. List lines and the selection have to
// be read in a Then callback, as the list control exists only while the dialog is open. The last
// two tests leave the library dialog out and use the line formatter and the Tag dialog directly.
class TagLibraryTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    // Inserts by name, so a tag's index follows the sorted order and not the order of the calls:
    // "Pump" and then "Fan" gives Fan index 0 and Pump index 1. The document's list holds the new
    // tag from then on.
    CTagObject* AddTag(const char* name, BYTE mode, BYTE device, const char* address) {
        auto* tag = new CTagObject(name, mode, device, address);
        hmi::InsertByName(doc->m_tagList, tag);
        return tag;
    }
    // The index counts in list order, and the caller must keep it within the list, since neither
    // the position nor the type is checked here.
    CTagObject* Tag(int i) { return static_cast<CTagObject*>(doc->m_tagList.GetAt(doc->m_tagList.FindIndex(i))); }

    // The Tag Library dialog's script; the dialogs it opens are queued after it.
    static DialogScript& Library(UiScript& ui) { return ui.Dialog("IDD_TAG_LIBRARY"); }
    // Ends the script with Exit, runs the dialog and answers m_partsChanged.
    static int Run(UiScript& ui, DialogScript& library) {
        // Cancel is appended last, so a test must have queued its other library steps before it
        // calls Run.
        library.Cancel();
        CTagLibraryDialog dialog;
        dialog.DoModal();
        ui.Verify();
        return dialog.m_partsChanged;
    }

    // The mode is an index (0 is BIT, 1 is WORD) and is chosen before the device, because the
    // device list is filled to suit the mode: "X" is offered in bit mode, "DM" and "LW" in word
    // mode.
    static void NewTag(UiScript& ui, const char* name, int mode, const char* device, const char* address) {
        ui.Dialog("IDD_TAG")
            .Type(IDC_TAG_NAME, name)
            .Choose(IDC_TAG_MODE, mode)
            .Choose(IDC_TAG_DEVICE, device)
            .Type(IDC_TAG_ADDRESS, address)
            .Ok();
    }
};

TEST_F(TagLibraryTest, AddKeepsNameOrderAndRefusesExactDuplicates) {
    UiScript ui;
    DialogScript& library = Library(ui);
    NewTag(ui, "beta", 1, "DM", "100");
    NewTag(ui, "Alpha", 0, "X", "7");
    NewTag(ui, "alpha", 1, "LW", "3");
    // A refused name leaves the Tag dialog open, so the script needs the Cancel to get out, and
    // this Add creates no tag.
    ui.Dialog("IDD_TAG").Type(IDC_TAG_NAME, "alpha").Ok().Cancel();
    ui.MessageBox("\"alpha\" already exists.\n Enter a unique name !");
    NewTag(ui, "ALPHA", 1, "DM", "5");
    std::vector<std::string> lines;
    int selected = -1;
    // Five clicks for the five Tag dialogs queued above: four end in a new tag and one is
    // cancelled.
    for (int i = 0; i < 5; ++i) library.Click(IDC_LIB_ADD);
    library.Then([&](CDialog& d) {
        lines = ListLines(d, IDC_TAG_LIST);
        selected = uitest::ListSelection(d, IDC_TAG_LIST);
    });
    Run(ui, library);
    // The order ignores case, and names that differ only in case stay in the order they were
    // added. The duplicate check does see case, so three spellings of alpha live side by side.
    EXPECT_EQ(Names(doc->m_tagList), (std::vector<std::string>{"Alpha", "alpha", "ALPHA", "beta"}));
    EXPECT_EQ(Tag(0)->m_mode, 0);
    // The Tag dialog stores a device code and not the text chosen: "X" became 10, and "DM" becomes
    // 20 below.
    EXPECT_EQ(Tag(0)->m_device, 10);
    EXPECT_EQ(Tag(3)->m_device, 20);
    EXPECT_EQ(Tag(3)->m_address, "100");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Alpha\tmode : BIT \taddress :  X \t7");
    EXPECT_EQ(lines[3], "beta\tmode : WORD \taddress :  DM \t100");
    // Selected by its place after sorting: "ALPHA" was added last but stands at index 2, before
    // "beta".
    EXPECT_EQ(selected, 2);  // the last tag added
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TagLibraryTest, ModifyCarriesNameAndAddressIntoTheParts) {
    AddTag("Pump", 1, 20, "100");
    AddTag("Fan", 1, 20, "5");
    doc->SetWindowExists(12, 1);
    // Binds the part's address slot 2 to the tag, in a window other than the one the second part
    // is in, so the update has to reach across windows.
    CPartObject& user = AddPart(12, hmi::kNumericInput, 3, 2, "Pump");
    user.m_addrTag[0] = "Pump";  // named but not bound: renamed, address kept
    CPartObject& other = AddPart(10, hmi::kNumericInput, 4, 0, "Fan");
    UiScript ui;
    DialogScript& library = Library(ui).Choose(IDC_TAG_LIST, 1).Click(IDC_LIB_MODIFY);
    ui.Dialog("IDD_TAG").Type(IDC_TAG_NAME, "Pump2").Type(IDC_TAG_ADDRESS, "200").Ok();
    const int changed = Run(ui, library);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Names(doc->m_tagList), (std::vector<std::string>{"Fan", "Pump2"}));
    EXPECT_EQ(user.m_addrTag[2], "Pump2");
    // The text is rebuilt from the tag's device name and new address, "DM" and "200". Slot 0
    // carries the tag's name without a binding, so below it gets the new name but keeps its "0".
    EXPECT_EQ(user.m_addrText[2], "DM200");
    EXPECT_EQ(user.m_addrTag[0], "Pump2");
    EXPECT_EQ(user.m_addrText[0], "0");
    EXPECT_EQ(other.m_addrTag[0], "Fan");
}

TEST_F(TagLibraryTest, ModifyOfTheAddressAloneRewritesTheUsers) {
    AddTag("Level", 1, 20, "1");
    CPartObject& user = AddPart(10, hmi::kNumericDisplay, 9, 1, "Level");
    UiScript ui;
    // Nothing is chosen first: the dialog opens with its single line already selected.
    DialogScript& library = Library(ui).Click(IDC_LIB_MODIFY);
    ui.Dialog("IDD_TAG").Type(IDC_TAG_ADDRESS, "44").Ok();
    // The name is unchanged here, so the answer 1 shows that a new address alone is enough to have
    // the parts rewritten and reported.
    EXPECT_EQ(Run(ui, library), 1);
    EXPECT_EQ(user.m_addrText[1], "DM44");
    EXPECT_EQ(Tag(0)->m_address, "44");
}

TEST_F(TagLibraryTest, ModifyRefusesTheNameOfAnotherTag) {
    AddTag("A", 1, 20, "1");
    AddTag("B", 1, 20, "2");
    UiScript ui;
    // Both clicks act on "B": the refused edit leaves the selection where it was, so the second
    // Modify opens the same tag again.
    DialogScript& library = Library(ui).Choose(IDC_TAG_LIST, 1).Click(IDC_LIB_MODIFY).Click(IDC_LIB_MODIFY);
    ui.Dialog("IDD_TAG").Type(IDC_TAG_NAME, "A").Ok().Cancel();
    ui.MessageBox("\"A\" already exists.\n Enter a unique name !");
    // Keeping its own name is fine.
    ui.Dialog("IDD_TAG").Type(IDC_TAG_ADDRESS, "9").Ok();
    Run(ui, library);
    // The second edit confirms "B" under its own name, so the duplicate check has to leave out the
    // tag being edited.
    EXPECT_EQ(Names(doc->m_tagList), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Tag(1)->m_address, "9");
}

TEST_F(TagLibraryTest, TagInUseKeepsItsModeAndCannotBeDeleted) {
    AddTag("Used", 0, 10, "3");
    AddTag("Free", 0, 10, "4");
    // Bound on the third address only.
    AddPart(10, hmi::kNumericInput, 5, 2, "Used");
    UiScript ui;
    DialogScript& library = Library(ui).Choose(IDC_TAG_LIST, 1).Click(IDC_LIB_MODIFY).Click(IDC_LIB_DELETE);
    // The unused tag goes; the selection stays on the last line.
    library.Choose(IDC_TAG_LIST, 0).Click(IDC_LIB_DELETE).Then([](CDialog& d) {
        EXPECT_EQ(ListLines(d, IDC_TAG_LIST).size(), 1u);
        EXPECT_EQ(uitest::ListSelection(d, IDC_TAG_LIST), 0);
    });
    // Unlike a duplicate name, a refused mode change does not hold the Tag dialog open: Ok ends
    // it, the box follows and the tag keeps mode 0.
    ui.Dialog("IDD_TAG").Choose(IDC_TAG_MODE, 1).Ok();
    ui.MessageBox("This tag is used in WINDOWS 10 : <NE_5>\n and you cannot change its address mode !");
    // The box names the place of use: window 10 and the part added with number 5.
    ui.MessageBox("This tag is used in WINDOWS 10 : <NE_5>");
    Run(ui, library);
    EXPECT_EQ(Names(doc->m_tagList), std::vector<std::string>{"Used"});
    EXPECT_EQ(Tag(0)->m_mode, 0);
    EXPECT_EQ(ui.Boxes().at(0).caption, "Kaldor");
}

TEST_F(TagLibraryTest, LibraryFileExportAndImport) {
    AddTag("Motor", 1, 20, "100");
    AddTag("Lamp", 0, 10, "7");
    const std::string dir = hmi::test::MakeTempDir("tgl");
    const std::string path = dir + "/plant.tgl";
    {
        UiScript ui;
        // The answers are handed out in order, one to each file dialog that opens: the first
        // export gets the full path, the second the bare name in capitals.
        uitest::FileAnswers files({path, dir + "/PLANT"});
        // The second export, named in another case and without its
        // extension, is of that file: it asks before it replaces it, by its
        // own name; No keeps it.
        ui.MessageBox((path + "\nThis file already exists. Replace existing file ?").c_str(), IDNO);
        Run(ui, Library(ui).Click(IDC_LIB_EXPORT).Click(IDC_LIB_EXPORT));
    }
    // The list is swapped for an unrelated tag, so the import can be seen to replace the tags and
    // not to add to them.
    hmi::DeleteRecords(doc->m_tagList);
    AddTag("Other", 0, 0, "1");
    // Cleared so that the flag checked at the end can only come from the import.
    doc->SetModifiedFlag(FALSE);
    {
        UiScript ui;
        uitest::FileAnswers files({path});
        Run(ui, Library(ui).Click(IDC_LIB_IMPORT).Then([](CDialog& d) {
            EXPECT_EQ(ListLines(d, IDC_TAG_LIST).size(), 2u);
            EXPECT_EQ(uitest::ListSelection(d, IDC_TAG_LIST), 0);
        }));
    }
    EXPECT_EQ(Names(doc->m_tagList), (std::vector<std::string>{"Lamp", "Motor"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TagLibraryTest, FailedImportsLeaveTheTagsUnchanged) {
    AddTag("Kept", 0, 10, "1");
    CObList source;
    source.AddTail(new CTagObject("A", 0, 0, "1"));
    const std::string dir = hmi::test::MakeTempDir("badtgl");
    ASSERT_TRUE(hmi::WriteRecordLibrary((dir + "/good.tgl").c_str(), source));
    hmi::DeleteRecords(source);
    const std::string good = hmi::test::ReadFileBytes(dir + "/good.tgl");
    // One byte short is enough to fail: the reader must notice the missing end before it touches
    // the project's list.
    const std::string cut = hmi::test::WriteTempFile("badtgl/cut.tgl", good.substr(0, good.size() - 1));
    UiScript ui;
    uitest::FileAnswers files({dir + "/missing.tgl", cut, dir + "/missing.csv"});
    // One box for three imports: the two missing files end without a message, and only the cut
    // file is reported.
    ui.MessageBox(("Unexpected end of file while reading " + cut + ".").c_str());
    Run(ui, Library(ui).Click(IDC_LIB_IMPORT).Click(IDC_LIB_IMPORT).Click(IDC_LIB_IMPORT_CSV));
    EXPECT_EQ(Names(doc->m_tagList), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TagLibraryTest, CsvExportAndImport) {
    AddTag("a,b", 1, 20, "100");
    AddTag("say \"hi\"", 0, 10, "2");
    const std::string dir = hmi::test::MakeTempDir("tagcsv");
    const std::string path = dir + "/tags.csv";
    {
        UiScript ui;
        uitest::FileAnswers files({path});
        Run(ui, Library(ui).Click(IDC_LIB_EXPORT_CSV));
    }
    // A field with a comma or a quote is put in quotes, and a quote inside it is doubled. The mode
    // has no column, as the device implies it.
    EXPECT_EQ(hmi::test::ReadFileBytes(path), "\"a,b\",DM,100\r\n\"say \"\"hi\"\"\",X,2\r\n");
    // The last row has no line end and must still be read.
    const std::string other = hmi::test::WriteTempFile("tagcsv/other.csv", "New,LW,7\r\nGone,QQ,1");
    {
        UiScript ui;
        uitest::FileAnswers files({other});
        Run(ui, Library(ui).Click(IDC_LIB_IMPORT_CSV));
    }
    // A CSV import keeps the order of the rows, so "New" stays ahead of "Gone" although the names
    // would sort the other way.
    EXPECT_EQ(Names(doc->m_tagList), (std::vector<std::string>{"New", "Gone"}));
    // Worked out from the device: "LW" is a word device, so the mode is 1.
    EXPECT_EQ(Tag(0)->m_mode, 1);
    EXPECT_EQ(Tag(0)->m_device, 8);
    // The unknown device "QQ" does not drop the row. The tag is kept and its address is marked as
    // undefined.
    EXPECT_EQ(Tag(1)->m_address, "? (undefined)");
}

TEST_F(TagLibraryTest, AQuoteLeftOpenIsToldAndTheOldListCanStay) {
    AddTag("Kept", 0, 10, "1");
    const std::string path =
        hmi::test::WriteTempFile("tagcsvquote/open.csv", "New,LW,7\r\n\"Half,DM,1\r\nLost,DM,2\r\n");
    // The 2 is the line on which the quote opens. From there the open field swallows the rest of
    // the file, the "Lost" row included.
    const std::string question = uitest::OpenQuoteQuestion(path, 2);
    // Each call builds a new script and new file answers, since both are used up by one run of the
    // dialog.
    auto import = [&](int answer) {
        UiScript ui;
        uitest::FileAnswers files({path});
        ui.MessageBox(question.c_str(), answer);
        Run(ui, Library(ui).Click(IDC_LIB_IMPORT_CSV));
    };
    import(IDNO);
    EXPECT_EQ(Names(doc->m_tagList), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(doc->IsModified());
    // The box itself, as shown: Return answers its default, No.
    std::string shown;
    {
        UiScript ui;
        uitest::FileAnswers files({path});
        // No answer is scripted for the box this time, so it really appears, gets the key press
        // and hands back its text in shown.
        hmi::test::PressInMessageBox([&] { Run(ui, Library(ui).Click(IDC_LIB_IMPORT_CSV)); }, Qt::Key_Return,
                                     &shown);
    }
    EXPECT_EQ(shown, question);
    EXPECT_EQ(Names(doc->m_tagList), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(doc->IsModified());
    import(IDYES);
    // Yes takes the rows completed before the open quote: "New" replaces "Kept", while "Half" and
    // "Lost" are gone.
    EXPECT_EQ(Names(doc->m_tagList), std::vector<std::string>{"New"});
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TagLibraryTest, LongNamesAreCutInTheList) {
    // The name has 17 letters: the first 16 are kept and "..." follows, so the limit is crossed by
    // exactly one.
    EXPECT_EQ(CTagLibraryDialog::FormatTagLine(CTagObject("ABCDEFGHIJKLMNOPQ", 1, 8, "5")),
              "ABCDEFGHIJKLMNOP...\tmode : WORD \taddress :  LW \t5");
}

}  // namespace

namespace {

class TagDialogTest : public ::testing::Test, public uitest::ProjectFixture {};

TEST_F(TagDialogTest, DeviceListFollowsTheMode) {
    UiScript ui;
    // The script is queued before the dialog object below is set up, but it plays inside DoModal,
    // so it already sees mode 1 and device 99.
    ui.Dialog("IDD_TAG")
        .Then([](CDialog& d) {
            auto* devices = static_cast<CComboBox*>(d.GetDlgItem(IDC_TAG_DEVICE));
            ASSERT_EQ(devices->GetCount(), 2);
            CString first;
            devices->GetLBText(0, first);
            EXPECT_EQ(first, "LW");
            EXPECT_EQ(devices->GetCurSel(), 0);  // the unknown code falls back to the first
        })
        .Choose(IDC_TAG_MODE, 0)
        .Then([](CDialog& d) {
            CString second;
            // The switch to bit mode refills the list, so index 1, which was a word device before,
            // is now "X".
            static_cast<CComboBox*>(d.GetDlgItem(IDC_TAG_DEVICE))->GetLBText(1, second);
            EXPECT_EQ(second, "X");
        })
        .Choose(IDC_TAG_DEVICE, 1)
        .Type(IDC_TAG_ADDRESS, "")
        .Ok()  // an empty address keeps the dialog open
        .Type(IDC_TAG_ADDRESS, "12")
        .Ok();
    CTagDialog dialog;
    dialog.m_mode = 1;
    dialog.m_device = 99;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The script never types a name, so the dialog's own default comes back.
    EXPECT_EQ(dialog.m_name, "NONAME");
    EXPECT_EQ(dialog.m_mode, 0);
    EXPECT_EQ(dialog.m_device, 10);
    EXPECT_EQ(dialog.m_address, "12");
}

}  // namespace
