// The Macro dialog and its workspace driven as the user does on a project:
// add, compile, rename, delete, copy and paste macros, compile errors with
// their lines, Cancel and OK, and the macros through save and reopen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/compiler/macrorecord.h"
#include "editor/macro/macrodialog.h"
#include "editor/macro/macroids.h"
#include "editor/model/editorcontext.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/winapp.h"
#include "tests/editor/macro/macrofixture.h"

using namespace macroui;

namespace {

// The AddMacro defined here drives the open dialog, while the base's AddMacro, called with an id,
// name, source and downloaded flag, puts a macro into the project before the dialog opens. The
// using declaration is needed because a function declared in a derived class hides the base's
// functions of the same name, so without it calls such as AddMacro(4, "Main", kSimpleMacro, 1)
// would not compile.
class MacroDialogTest : public MacroUiTest {
protected:
    // Add, then the source, name and id typed, then the workspace button.
    static void AddMacro(CMacroDialog& d, const char* name, const char* source, int button = IDC_WORKSPACE_COMPILE,
                         const char* id = nullptr) {
        // Two scripts are needed because the Add button belongs to the Macro dialog, while the
        // fields typed next belong to the workspace, a separate window reached through
        // d.WorkSpace().
        Play(Script("IDD_MACRO").Click(IDC_MACRO_ADD), d);
        auto script = Script("IDD_WORKSPACE");
        // A null source leaves the text that Add put there, whereas "" is not null and types an
        // empty source; the "no source program" case depends on that difference.
        if (source) script.Type(IDC_WORKSPACE_SOURCE, source);
        script.Type(IDC_WORKSPACE_NAME, name);
        // Without an id the one proposed by the workspace stays. The name, by contrast, is typed
        // every time, so passing "" really tests an empty name.
        if (id) script.Type(IDC_WORKSPACE_ID, id);
        script.Click(button);
        Play(script, d.WorkSpace());
    }
    using MacroUiTest::AddMacro;
};

// Follows one macro from an empty project to the stored list. The lambda works on the dialog while
// it is open, and RunMacro returns the dialog's result, so each lambda in these tests has to
// finish by closing the dialog with OK or Cancel.
TEST_F(MacroDialogTest, AddCompileAndOkStoreADownloadedMacro) {
    const INT_PTR result = RunMacro([](CMacroDialog& d) {
        // With no macro in the project there is nothing to delete, edit or copy, and Paste is off
        // as well; the same four buttons are expected on once the first macro is compiled.
        for (int id : {IDC_MACRO_DELETE, IDC_MACRO_EDIT, IDC_MACRO_COPY, IDC_MACRO_PASTE}) EXPECT_FALSE(Enabled(d, id));
        EXPECT_TRUE(Enabled(d, IDC_MACRO_ADD));
        Play(Script("IDD_MACRO").Click(IDC_MACRO_ADD), d);
        CWorkSpaceDialog& ws = d.WorkSpace();
        EXPECT_TRUE(ws.IsWindowVisible());
        CString id;
        ws.GetDlgItemText(IDC_WORKSPACE_ID, id);
        EXPECT_EQ(id, "1");
        // The editor's text is compared with a bare \r for each line break, while the stored
        // source further down has \r\n for the same five breaks.
        EXPECT_EQ(SourceText(ws), "\r\rMacro_Command main() \r\r\rEnd Macro_Command");
        Play(Script("IDD_WORKSPACE").Type(IDC_WORKSPACE_NAME, "Main").Click(IDC_WORKSPACE_COMPILE), ws);
        EXPECT_EQ(ListLines(ws, IDC_WORKSPACE_MESSAGES), Lines{" 0 error(s)"});
        EXPECT_EQ(ListLines(d, IDC_MACRO_DOWNLOADED), Lines{"Main"});
        for (int b : {IDC_MACRO_DELETE, IDC_MACRO_EDIT, IDC_MACRO_COPY, IDC_MACRO_PASTE}) EXPECT_TRUE(Enabled(d, b));
        const MacroRecord* record = d.m_manager.FindByName("Main");
        // A failed ASSERT returns from this lambda only, not from the test, so the OK click at its
        // end would be skipped.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_downloaded, 1);
        EXPECT_GT(record->m_instrCount, 0);
        // Compiled code takes 16 elements of m_code for each instruction, so a macro of 3
        // instructions would have a size of 48.
        EXPECT_EQ(record->m_code.size(), size_t(record->m_instrCount) * 16);
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    EXPECT_EQ(result, IDOK);
    const auto macros = Macros();
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros[0]->m_name, "Main");
    EXPECT_EQ(macros[0]->m_id, 1);
    EXPECT_EQ(macros[0]->m_downloaded, 1);
    EXPECT_EQ(macros[0]->m_source, "\r\n\r\nMacro_Command main() \r\n\r\n\r\nEnd Macro_Command");
    // OK marks the document as modified and leaves no records in its m_macroManager: the result is
    // in the macros that Macros() returns.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_macroManager.GetRecordCount(), 0);
}

// Help in the Macro dialog and in its workspace opens each one's help topic
// as the editor's other help commands do; without a help file the user is told.
TEST_F(MacroDialogTest, HelpButtonsOpenTheHelp) {
    CWinApp app("Kaldor70");
    const std::string help = hmi::test::MakeTempDir("macrohelp") + "/Kaldor70.html";
    // The app keeps only a pointer to the path's characters, so help has to stay alive and
    // unchanged while the app may use it.
    app.m_pszHelpFilePath = help.c_str();
    std::vector<std::string> shown;
    // Replaces the showing of a file with a recorder that reports success, so nothing is really
    // opened. The hook is global and refers to the local shown, which is why it is cleared after
    // the dialog closes.
    hmi::ui::Hooks().showFile = [&shown](LPCTSTR path) {
        shown.emplace_back(path);
        return true;
    };
    // The expected message box is registered before the dialog runs, because the first Help click,
    // made while the file does not exist yet, brings it up.
    ui.MessageBox(("Cannot show the help file " + help + ".").c_str());
    RunMacro([&help](CMacroDialog& d) {
        Play(Script("IDD_MACRO").Click(IDC_MACRO_HELP), d);
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before the next Help click looks for it.
        std::ofstream(help) << "<html></html>";
        Play(Script("IDD_MACRO").Click(IDC_MACRO_HELP).Click(IDC_MACRO_ADD), d);
        Play(Script("IDD_WORKSPACE").Click(IDC_WORKSPACE_HELP).Click(IDC_WORKSPACE_EXIT), d.WorkSpace());
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    hmi::ui::Hooks().showFile = nullptr;
    // Three Help clicks give two entries: the first ended in the message box, the second came from
    // the Macro dialog and the third from the workspace.
    EXPECT_EQ(shown, std::vector<std::string>(2, help));
}

// Covers the ways out of the workspace that store nothing next to the one that does; only "Draft",
// left through Exit with a name, reaches the project.
TEST_F(MacroDialogTest, ExitStoresANewMacroOnlyWithAName) {
    RunMacro([](CMacroDialog& d) {
        AddMacro(d, "Draft", kSimpleMacro, IDC_WORKSPACE_EXIT);
        EXPECT_FALSE(d.WorkSpace().IsWindowVisible());
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), Lines{"Draft"});
        EXPECT_TRUE(ListLines(d, IDC_MACRO_DOWNLOADED).empty());
        // A source without a name is dropped.
        Play(Script("IDD_MACRO").Click(IDC_MACRO_ADD), d);
        // The name is typed as "" explicitly, so the case does not depend on what Add leaves in
        // the field.
        Play(Script("IDD_WORKSPACE").Type(IDC_WORKSPACE_NAME, "").Type(IDC_WORKSPACE_SOURCE, kSimpleMacro)
                 .Click(IDC_WORKSPACE_EXIT),
             d.WorkSpace());
        EXPECT_EQ(ListLines(d.WorkSpace(), IDC_WORKSPACE_MESSAGES), Lines{"Please input a macro name"});
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), Lines{"Draft"});
        // A first Compile without a name makes the record that only a later
        // Compile with a name hands over; Exit then stores nothing.
        AddMacro(d, "", kSimpleMacro);
        EXPECT_EQ(ListLines(d.WorkSpace(), IDC_WORKSPACE_MESSAGES), Lines{"Please input a macro name"});
        Play(Script("IDD_WORKSPACE").Type(IDC_WORKSPACE_NAME, "Late").Click(IDC_WORKSPACE_EXIT), d.WorkSpace());
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), Lines{"Draft"});
        // Counting the manager's records as well shows that "Late" was not kept out of sight:
        // "Draft" is the only record.
        EXPECT_EQ(d.m_manager.GetRecordCount(), 1);
        // Compile of an empty source says so.
        AddMacro(d, "Empty", "");
        EXPECT_EQ(ListLines(d.WorkSpace(), IDC_WORKSPACE_MESSAGES), Lines{"no source program"});
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    const auto macros = Macros();
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros[0]->m_name, "Draft");
    // Exit stores the source without compiling it, so the macro stays not downloaded, yet it still
    // gets the first free id, 1.
    EXPECT_EQ(macros[0]->m_downloaded, 0);
    EXPECT_EQ(macros[0]->m_id, 1);
}

TEST_F(MacroDialogTest, CompileErrorListsTheLineAndSelectsIt) {
    // Added before the dialog opens, so that it is loaded from the project as a downloaded macro
    // with id 4.
    AddMacro(4, "Main", kSimpleMacro, 1);
    RunMacro([](CMacroDialog& d) {
        // The downloaded macro, edited to use an undeclared variable.
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_DOWNLOADED, "Main").Click(IDC_MACRO_EDIT), d);
        CWorkSpaceDialog& ws = d.WorkSpace();
        EXPECT_EQ(SourceText(ws), "Macro_Command main()\rint a\ra = 1\rEnd Macro_Command");
        Play(Script("IDD_WORKSPACE")
                 .Type(IDC_WORKSPACE_SOURCE, "Macro_Command main()\r\nint a\r\nb = 1\r\na = 2\r\nEnd Macro_Command")
                 .Click(IDC_WORKSPACE_COMPILE),
             ws);
        // Only the third source line, "b = 1", is wrong, since a is declared. That gives one error
        // line followed by the summary line, whose text differs from the " 0 error(s)" of a clean
        // compile.
        const Lines messages = ListLines(ws, IDC_WORKSPACE_MESSAGES);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[0].find("undeclared identifier : b"), std::string::npos) << messages[0];
        EXPECT_EQ(messages[1], " - 1 error(s) ");
        // A failed compile moves the macro from the downloaded list to the other one and clears
        // its instruction count and code, so no code of an earlier compile stays behind.
        EXPECT_TRUE(ListLines(d, IDC_MACRO_DOWNLOADED).empty());
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), Lines{"Main"});
        const MacroRecord* record = d.m_manager.FindByName("Main");
        EXPECT_EQ(record->m_instrCount, 0);
        EXPECT_TRUE(record->m_code.empty());
        // Choosing the error selects its line in the source.
        Play(Script("IDD_WORKSPACE").Choose(IDC_WORKSPACE_MESSAGES, 0), ws);
        // The message at index 0 leads to the third line of the source, selected without its line
        // break. The selection is then reset, as otherwise the leftover "b = 1" would hide what
        // choosing the summary does.
        EXPECT_EQ(ws.m_editor.GetSelText(), "b = 1");
        // The summary line selects nothing new.
        ws.m_editor.SetSel(0, 0);
        Play(Script("IDD_WORKSPACE").Choose(IDC_WORKSPACE_MESSAGES, 1), ws);
        EXPECT_EQ(ws.m_editor.GetSelText(), "");
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    const auto macros = Macros();
    ASSERT_EQ(macros.size(), 1u);
    // The macro with the error is still stored by OK, under its old id 4 but no longer downloaded.
    EXPECT_EQ(macros[0]->m_downloaded, 0);
    EXPECT_EQ(macros[0]->m_id, 4);
}

TEST_F(MacroDialogTest, RenameKeepsTheLineAndMakesNamesUnique) {
    AddMacro(1, "Main", kSimpleMacro, 1);
    AddMacro(2, "Other", kSimpleMacro, 0);
    RunMacro([](CMacroDialog& d) {
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_DOWNLOADED, "Main").Click(IDC_MACRO_EDIT), d);
        // The compile works on the record being edited, so the new name replaces "Main" in the
        // list instead of adding a second macro.
        Play(Script("IDD_WORKSPACE").Type(IDC_WORKSPACE_NAME, "Start").Click(IDC_WORKSPACE_COMPILE), d.WorkSpace());
        EXPECT_EQ(ListLines(d, IDC_MACRO_DOWNLOADED), Lines{"Start"});
        // A name another macro has gets "1" appended; the field keeps the typed text.
        AddMacro(d, "Other", kSimpleMacro);
        // "Other" is in the not-downloaded list, yet the new downloaded macro may not share its
        // name: names are unique across both lists. The lines are expected in alphabetical order,
        // not in order of creation.
        EXPECT_EQ(ListLines(d, IDC_MACRO_DOWNLOADED), (Lines{"Other1", "Start"}));
        CString typed;
        d.WorkSpace().GetDlgItemText(IDC_WORKSPACE_NAME, typed);
        EXPECT_EQ(typed, "Other");
        // Each clash appends another "1" instead of counting up: "Other" is taken, "Other1" is
        // taken, so "Other11" results.
        EXPECT_EQ(d.MakeUniqueName("Other", nullptr), "Other11");
        // A typed id another macro uses gives the smallest free id; the field keeps it.
        AddMacro(d, "Third", kSimpleMacro, IDC_WORKSPACE_COMPILE, "2");
        // Ids 1, 2 and 3 belong to "Start", "Other" and "Other1", so the typed 2 is replaced by 4.
        EXPECT_EQ(d.m_manager.FindByName("Third")->m_id, 4);
        CString id;
        d.WorkSpace().GetDlgItemText(IDC_WORKSPACE_ID, id);
        EXPECT_EQ(id, "2");
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    const auto macros = Macros();
    // The project keeps the order in which the macros were made, unlike the dialog's lists, and
    // the renamed macro keeps its first place and its id.
    ASSERT_EQ(macros.size(), 4u);
    EXPECT_EQ(macros[0]->m_name, "Start");
    EXPECT_EQ(macros[0]->m_id, 1);
    EXPECT_EQ(macros[1]->m_name, "Other");
    EXPECT_EQ(macros[2]->m_name, "Other1");
    EXPECT_EQ(macros[2]->m_id, 3);
    EXPECT_EQ(macros[3]->m_name, "Third");
}

TEST_F(MacroDialogTest, CopyAndPasteNumberTheCopies) {
    AddMacro(1, "Main", kSimpleMacro, 1);
    AddMacro(2, "Main2", kSimpleMacro, 0);
    RunMacro([](CMacroDialog& d) {
        // Compile first, so the copies carry compiled code.
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_DOWNLOADED, "Main").Click(IDC_MACRO_EDIT), d);
        Play(Script("IDD_WORKSPACE").Click(IDC_WORKSPACE_COMPILE), d.WorkSpace());
        const MacroRecord* main = d.m_manager.FindByName("Main");
        Play(Script("IDD_MACRO")
                 .Click(IDC_MACRO_PASTE)  // nothing remembered yet
                 .Choose(IDC_MACRO_DOWNLOADED, "Main")
                 .Click(IDC_MACRO_COPY)
                 .Click(IDC_MACRO_PASTE)
                 .Click(IDC_MACRO_PASTE)
                 .Click(IDC_MACRO_COPY)  // the same macro again: the count goes on
                 .Click(IDC_MACRO_PASTE),
             d);
        // The paste count is appended to the copied name, and a "1" follows if the result is
        // taken. Count 1 gives "Main1"; count 2 gives "Main2", which exists, hence "Main21"; count
        // 3, after the second Copy, gives "Main3". The Paste before the first Copy added nothing.
        EXPECT_EQ(ListLines(d, IDC_MACRO_DOWNLOADED), (Lines{"Main", "Main1", "Main21", "Main3"}));
        const MacroRecord* copy = d.m_manager.FindByName("Main1");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_downloaded, 1);
        EXPECT_EQ(copy->m_id, 3);
        EXPECT_EQ(copy->m_code, main->m_code);
        // The copy has equal code in storage of its own. Reading main here also relies on its
        // record staying at the same address while the pastes add others.
        EXPECT_NE(copy->m_code.data(), main->m_code.data());
        // A new Copy starts again at 1; a not-downloaded source gives a
        // not-downloaded copy without code.
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_NOT_DOWNLOADED, "Main2").Click(IDC_MACRO_COPY).Click(IDC_MACRO_PASTE),
             d);
        // The count is back at 1 for "Main2", which gives "Main21"; that name went to a copy of
        // "Main", so one more "1" makes "Main211".
        const MacroRecord* other = d.m_manager.FindByName("Main211");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->m_downloaded, 0);
        EXPECT_EQ(other->m_instrCount, 0);
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), (Lines{"Main2", "Main211"}));
        // Deleting the remembered macro stops Paste until the next Copy.
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_NOT_DOWNLOADED, "Main2").Click(IDC_MACRO_DELETE).Click(IDC_MACRO_PASTE),
             d);
        EXPECT_EQ(ListLines(d, IDC_MACRO_NOT_DOWNLOADED), Lines{"Main211"});
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    // "Main", "Main1", "Main21", "Main3" and "Main211" remain; "Main2" was deleted.
    EXPECT_EQ(Macros().size(), 5u);
}

// "Main" and "MAIN" count as one name because names are compared without regard to case, so a
// single Delete takes both records, although they stand in different lists.
TEST_F(MacroDialogTest, DeleteRemovesEveryRecordOfTheNameAndCancelKeepsTheProject) {
    AddMacro(1, "Main", kSimpleMacro, 1);
    AddMacro(2, "MAIN", kSimpleMacro, 0);
    AddMacro(3, "Keep", kSimpleMacro, 1);
    RunMacro([](CMacroDialog& d) {
        // The workspace shows the record that is deleted: it lets go of it.
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_NOT_DOWNLOADED, "MAIN").Click(IDC_MACRO_EDIT), d);
        // Choosing "MAIN" opens the very record that a search for "Main" finds, so the Delete that
        // follows hits the record the workspace is showing.
        EXPECT_EQ(d.WorkSpace().Record(), d.m_manager.FindByName("Main"));
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_DOWNLOADED, "Main").Click(IDC_MACRO_DELETE), d);
        EXPECT_EQ(d.m_manager.GetRecordCount(), 1);
        EXPECT_EQ(ListLines(d, IDC_MACRO_DOWNLOADED), Lines{"Keep"});
        EXPECT_TRUE(ListLines(d, IDC_MACRO_NOT_DOWNLOADED).empty());
        EXPECT_EQ(d.WorkSpace().Record(), nullptr);
        EXPECT_FALSE(d.WorkSpace().IsWindowVisible());
        // "Keep" is still there, so the buttons stay on; they go off only when the last macro is
        // deleted just below.
        EXPECT_TRUE(Enabled(d, IDC_MACRO_DELETE));
        Play(Script("IDD_MACRO").Choose(IDC_MACRO_DOWNLOADED, "Keep").Click(IDC_MACRO_DELETE), d);
        for (int id : {IDC_MACRO_DELETE, IDC_MACRO_EDIT, IDC_MACRO_COPY, IDC_MACRO_PASTE}) EXPECT_FALSE(Enabled(d, id));
        AddMacro(d, "New", kSimpleMacro);
        Play(Script("IDD_MACRO").Cancel(), d);
    });
    const auto macros = Macros();
    // Deletions and the added "New" were made on the dialog's own records, so Cancel leaves the
    // project's three macros in their order and the document unmodified.
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0]->m_name, "Main");
    EXPECT_EQ(macros[1]->m_name, "MAIN");
    EXPECT_EQ(macros[2]->m_name, "Keep");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MacroDialogTest, MacrosSurviveSaveAndReopen) {
    RunMacro([](CMacroDialog& d) {
        AddMacro(d, "Main", kSimpleMacro);
        // The unclosed quote would be a problem for a compile, but Exit stores the text as typed,
        // so the file has to carry it unchanged. The id 70000 is chosen to exceed 16 bits.
        AddMacro(d, "Draft", "Macro_Command main()\r\nx = \"text\r\nEnd Macro_Command", IDC_WORKSPACE_EXIT, "70000");
        Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
    });
    const std::string path = hmi::test::MakeTempDir("macros") + "/project.qpj";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    CKDDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    std::vector<const CMacroObject*> back;
    for (POSITION pos = reopened.m_macroList.GetHeadPosition(); pos;)
        back.push_back(static_cast<const CMacroObject*>(reopened.m_macroList.GetNext(pos)));
    const auto before = Macros();
    // The loop below indexes both lists by the size of back, so a wrong count has to end the test
    // here.
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i]->m_name, before[i]->m_name);
        EXPECT_EQ(back[i]->m_id, before[i]->m_id);
        EXPECT_EQ(back[i]->m_downloaded, before[i]->m_downloaded);
        EXPECT_EQ(back[i]->m_source, before[i]->m_source);
    }
    // Ids are kept in 16 bits: 70000 - 65536 = 4464 is what remains after the typed id is stored
    // and read back.
    EXPECT_EQ(back[1]->m_id, WORD(70000 & 0xFFFF));
    EXPECT_EQ(back[0]->m_source, "Macro_Command main()\r\nint a\r\na = 1\r\nEnd Macro_Command");
    // The reopened project's macros load into the dialog again.
    g_context.SetActiveDoc(&reopened, 10, 0, 0);
    // The script is set up before RunMacroDialog because that call runs the dialog; the lists are
    // read while it is open, then Cancel closes it.
    ui.Dialog("IDD_MACRO").Then([](CDialog& dlg) {
        EXPECT_EQ(ListLines(dlg, IDC_MACRO_DOWNLOADED), Lines{"Main"});
        EXPECT_EQ(ListLines(dlg, IDC_MACRO_NOT_DOWNLOADED), Lines{"Draft"});
    }).Cancel();
    RunMacroDialog(reopened);
    // The global context must not go on pointing to reopened, a local that is destroyed when the
    // test ends, so the fixture's document is made active again.
    g_context.SetActiveDoc(doc.get(), 10, 0, 0);
}

}  // namespace
