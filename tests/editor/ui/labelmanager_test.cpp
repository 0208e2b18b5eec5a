// The Label sheet (label manager page) and the label editing sheet driven by
// scripts on an open project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/partobject.h"
#include "editor/ui/labelmanager.h"
#include "editor/ui/labelmanagersheet.h"
#include "editor/ui/taglabelids.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "tests/editor/ui/dialogfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using uitest::ListLines;
using uitest::Names;

namespace {

// Each test gets its own object of this class, hence a fresh document with no labels in it.
class LabelManagerTest : public ::testing::Test, public uitest::ProjectFixture {
protected:
    // Fills each text with its own indices, so Text(2, 1) reads "2:1" and a test can tell which
    // text landed where. The label goes straight into the document's list, which leaves
    // IsModified() false for the tests that check it afterwards.
    CLabelObject* AddLabel(const char* name, int states) {
        auto* label = new CLabelObject(name, BYTE(states));
        for (int l = 0; l < 4; ++l)
            for (int s = 0; s < states; ++s) label->Text(l, s) = (std::to_string(l) + ":" + std::to_string(s)).c_str();
        hmi::InsertByName(doc->m_labelList, label);
        return label;
    }
    CLabelObject* Label(int i) {
        return static_cast<CLabelObject*>(doc->m_labelList.GetAt(doc->m_labelList.FindIndex(i)));
    }

    // The Label sheet's script; the dialogs it opens are queued after it.
    static DialogScript& Manager(UiScript& ui) { return ui.Dialog("Label"); }
    // Ok is appended last, so every step of the manager's script must be chained before this call.
    // DoModal returns once the scripted sheet closes, and Verify then checks the script.
    static void Run(UiScript& ui, DialogScript& manager) {
        manager.Ok();
        CLabelManagerSheet sheet("Label");
        sheet.DoModal();
        ui.Verify();
    }
};

TEST_F(LabelManagerTest, AddKeepsNameOrderAndRefusesExactDuplicates) {
    UiScript ui;
    DialogScript& manager = Manager(ui);
    ui.Dialog("IDD_LABEL_NAME").Type(IDC_LABEL_NAME, "Zeta").Type(IDC_LABEL_STATE_COUNT, "3").Ok();
    ui.Dialog("IDD_LABEL_NAME").Type(IDC_LABEL_NAME, "alpha").Ok();
    // The refused Ok leaves the dialog open, so a Cancel has to follow to close it.
    ui.Dialog("IDD_LABEL_NAME").Type(IDC_LABEL_NAME, "alpha").Ok().Cancel();
    ui.MessageBox("\"alpha\" already exists.\n Enter a unique name !");
    ui.Dialog("IDD_LABEL_NAME").Type(IDC_LABEL_NAME, "ALPHA").Type(IDC_LABEL_STATE_COUNT, "33").Ok().Cancel();
    ui.MessageBox("Please enter an integer between 1 and 32.");
    // Differs from "alpha" only in case and is accepted: duplicates are compared exactly, while
    // the order ignores case. The count is left alone and comes out as 1.
    ui.Dialog("IDD_LABEL_NAME").Type(IDC_LABEL_NAME, "ALPHA").Ok();
    // A letter the code page cannot hold is refused, never stored as '?'.
    ui.Dialog("IDD_LABEL_NAME").TypeKeys(IDC_LABEL_NAME, "\xCE\xB1\xCE\xB2").Ok().Cancel();
    ui.MessageBox("The letters \xCE\xB1\xCE\xB2 are not in the system's code page (1252), so the name can not hold "
                  "them.\nPlease use other letters.");
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i) manager.Click(IDC_LIB_ADD);
    manager.Then([&](CDialog& d) {
        lines = ListLines(d, IDC_LABEL_LIST);
        // "ALPHA", the last label added, sits behind "alpha" at index 1; the cancelled sixth
        // dialog does not move the selection.
        EXPECT_EQ(uitest::ListSelection(d, IDC_LABEL_LIST), 1);
    });
    Run(ui, manager);
    EXPECT_EQ(Names(doc->m_labelList), (std::vector<std::string>{"alpha", "ALPHA", "Zeta"}));
    EXPECT_EQ(Label(2)->m_stateCount, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha\t1\t   \t   \t   \t   ", "ALPHA\t1\t   \t   \t   \t   ",
                                               "Zeta\t3\t   \t   \t   \t   "}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LabelManagerTest, ListLinesShortenNamesAndTexts) {
    CLabelObject label("LongLabelName", 2);
    label.Text(0, 1) = "abcde";
    label.Text(1, 1) = "abcdef";
    // A name of thirteen letters is cut to eight plus two dots, while one of exactly ten stays
    // whole. Among the texts, five letters pass unmarked and six are followed by dots.
    EXPECT_EQ(CLabelManager::FormatLabelLine(label, 1), "LongLabe..\t2\tabcde\tabcdef..\t   \t   ");
    EXPECT_EQ(CLabelManager::FormatLabelLine(CLabelObject("Ten chars!", 1), 0), "Ten chars!\t1\t   \t   \t   \t   ");
}

TEST_F(LabelManagerTest, ShownStateFollowsTheCombo) {
    AddLabel("Valve", 3);
    UiScript ui;
    Run(ui, Manager(ui).Choose(IDC_LABEL_STATE, 2).Then([](CDialog& d) {
        EXPECT_EQ(ListLines(d, IDC_LABEL_LIST), std::vector<std::string>{"Valve\t3\t0:2\t1:2\t2:2\t3:2"});
    }));
}

TEST_F(LabelManagerTest, ModifyEditsTextsAndShrinksTheStateCount) {
    AddLabel("Motor", 5);
    UiScript ui;
    DialogScript& manager = Manager(ui).Click(IDC_LIB_MODIFY).Then([](CDialog& d) {
        EXPECT_EQ(ListLines(d, IDC_LABEL_LIST), std::vector<std::string>{"Motor\t3\t0:0\t1:0\t2:0\t3:0"});
    });
    ui.Dialog("Label")
        .Then([](CDialog& d) {
            CString name;
            d.GetDlgItem(IDC_LABEL_NAME)->GetWindowText(name);
            EXPECT_EQ(name, "Motor");
        })
        .Choose(IDC_LABEL_STATE, 1)
        .Type(IDC_LABEL_TEXT_FIRST + 2, "two\r\nlines")
        .Click(IDC_LABEL_CHANGE_STATES)
        .Ok();
    // Opened by the change-states click. The name is disabled here, so only the count can be
    // changed, from 5 to 3.
    ui.Dialog("IDD_LABEL_NAME")
        .Then([](CDialog& d) { EXPECT_FALSE(d.GetDlgItem(IDC_LABEL_NAME)->IsWindowEnabled()); })
        .Type(IDC_LABEL_STATE_COUNT, "3")
        .Ok();
    Run(ui, manager);
    CLabelObject* label = Label(0);
    EXPECT_EQ(label->m_stateCount, 3);
    EXPECT_EQ(label->Text(2, 1), "two\r\nlines");
    EXPECT_EQ(label->Text(0, 2), "0:2");
    // States 3 and 4 were dropped and their texts emptied; state 2 is the last one kept.
    EXPECT_EQ(label->Text(0, 3), "");
    EXPECT_EQ(label->Text(3, 4), "");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LabelManagerTest, CancelledModifyChangesNothing) {
    AddLabel("Motor", 2);
    UiScript ui;
    DialogScript& manager = Manager(ui).Click(IDC_LIB_MODIFY);
    ui.Dialog("Label").Type(IDC_LABEL_TEXT_FIRST, "changed").Cancel();
    Run(ui, manager);
    EXPECT_EQ(Label(0)->Text(0, 0), "0:0");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LabelManagerTest, DeleteIsAllowedWhileObjectsUseTheLabel) {
    AddLabel("A", 1);
    AddLabel("B", 1);
    CPartObject& part = AddPart(10, 17, 1, 0, nullptr);
    part.m_usesLabel = 1;
    // The part refers to its label by name alone, so deleting "B" leaves that name behind in the
    // part.
    part.m_labelName = "B";
    UiScript ui;
    Run(ui, Manager(ui).Choose(IDC_LABEL_LIST, 1).Click(IDC_LIB_DELETE).Then([](CDialog& d) {
        EXPECT_EQ(uitest::ListSelection(d, IDC_LABEL_LIST), 0);
    }));
    EXPECT_EQ(Names(doc->m_labelList), std::vector<std::string>{"A"});
    EXPECT_EQ(part.m_labelName, "B");
}

TEST_F(LabelManagerTest, LibraryAndCsvFilesRoundTrip) {
    // Commas, quotes and line breaks have a meaning of their own in CSV, so these texts come back
    // intact only if export and import agree on escaping them.
    CLabelObject* a = AddLabel("name, with comma", 2);
    a->Text(1, 0) = "two\r\nlines";
    a->Text(2, 1) = "say \"x\"";
    AddLabel("Plain", 1);
    const std::string dir = hmi::test::MakeTempDir("lbl");
    const std::string lbl = dir + "/set.lbl", csv = dir + "/set.csv";
    {
        UiScript ui;
        // Paths are used in click order. The inner block ends the script and the hook before the
        // loop installs new ones; a later destructor would clear the newer hook.
        uitest::FileAnswers files({lbl, csv});
        Run(ui, Manager(ui).Click(IDC_LIB_EXPORT).Click(IDC_LIB_EXPORT_CSV));
    }
    // Both formats must give the same labels back. The int casts give the two pairs one type,
    // which the braced list needs.
    for (const auto& [path, button] : {std::pair{lbl, int(IDC_LIB_IMPORT)}, std::pair{csv, int(IDC_LIB_IMPORT_CSV)}}) {
        SCOPED_TRACE(path);
        hmi::DeleteRecords(doc->m_labelList);
        // A label that must vanish, proving that an import replaces the list instead of adding to
        // it.
        AddLabel("Replaced", 1);
        UiScript ui;
        uitest::FileAnswers files({path});
        Run(ui, Manager(ui).Choose(IDC_LABEL_STATE, 1).Click(button).Then([](CDialog& d) {
            // The import shows state 0 again.
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_LABEL_STATE))->GetCurSel(), 0);
            EXPECT_EQ(ListLines(d, IDC_LABEL_LIST).at(1), "Plain\t1\t0:0\t1:0\t2:0\t3:0");
        }));
        // Stops here on a mismatch, since the lines below index labels that might not exist.
        ASSERT_EQ(Names(doc->m_labelList), (std::vector<std::string>{"name, with comma", "Plain"}));
        EXPECT_EQ(Label(0)->m_stateCount, 2);
        EXPECT_EQ(Label(0)->Text(1, 0), "two\r\nlines");
        EXPECT_EQ(Label(0)->Text(2, 1), "say \"x\"");
        EXPECT_EQ(Label(1)->Text(3, 0), "3:0");
    }
}

// A quote that never closes takes every later line into one text: the user is
// told and asked, and No (the default) keeps the labels.
TEST_F(LabelManagerTest, AQuoteLeftOpenIsToldAndTheOldLabelsCanStay) {
    AddLabel("Kept", 1);
    const std::string path = hmi::test::WriteTempFile("lblcsvquote/open.csv",
                                                      "L001,a,b,c,d\r\nL002,\"open,b,c,d\r\nL003,a,b,c,d\r\n");
    const std::string question = uitest::OpenQuoteQuestion(path, 2);
    // Each call runs a whole session on the same document. No comes first, so that the Yes run
    // still starts from "Kept".
    auto import = [&](int answer) {
        UiScript ui;
        uitest::FileAnswers files({path});
        ui.MessageBox(question.c_str(), answer);
        Run(ui, Manager(ui).Click(IDC_LIB_IMPORT_CSV));
    };
    import(IDNO);
    EXPECT_EQ(Names(doc->m_labelList), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(doc->IsModified());
    import(IDYES);
    EXPECT_EQ(Names(doc->m_labelList), (std::vector<std::string>{"L001", "L002"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LabelManagerTest, FailedImportsLeaveTheLabelsUnchanged) {
    AddLabel("Kept", 1);
    // The length is given because the second byte is zero and would end the string early.
    const std::string bad = hmi::test::WriteTempFile("badlbl/bad.lbl", std::string("\x01\x00\xff\xff", 4));
    UiScript ui;
    uitest::FileAnswers files({hmi::test::TempRoot() + "/none.lbl", bad, hmi::test::TempRoot() + "/none.csv"});
    // One message for three imports: the two files that do not exist are passed over without one.
    ui.MessageBox(("Unexpected end of file while reading " + bad + ".").c_str());
    Run(ui, Manager(ui).Click(IDC_LIB_IMPORT).Click(IDC_LIB_IMPORT).Click(IDC_LIB_IMPORT_CSV));
    EXPECT_EQ(Names(doc->m_labelList), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
