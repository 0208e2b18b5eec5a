/*
 * Builds a project with a main and an auxiliary PLC type, makes it the active one, and drives the
 * Macro dialog and its workspace by scripts. The global context gets plain pointers to the
 * fixture's library and project, so the destructor takes them out again before those members die.
 * The free functions read dialog contents back as standard strings for comparison.
 */
#include "tests/editor/macro/macrofixture.h"

#include "editor/compiler/macroobject.h"
#include "editor/macro/macrodialog.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "platform/ui/listbox.h"
#include "tests/editor/libraries/plctypetext.h"

namespace macroui {

using plctest::Row;

MacroUiTest::MacroUiTest() {
    RegisterModelClasses();
    RegisterCompilerClasses();
    plctest::ParseText(lib, plctest::File({plctest::Block({"1", "Test PLC"}, {Row("B", "LB", "0"), Row("W", "LW", "8"),
                                                                              Row("B", "X", "10"), Row("W", "DM", "20")}),
                                           plctest::Block({"2", "Aux PLC"}, {Row("B", "MX", "0"), Row("W", "MW", "8")})}));
    g_context.m_plcTypeLib = &lib;
    doc = std::make_unique<CKDDoc>();
    // The indexes follow the order of the blocks above: 0 is "Test PLC", 1 is "Aux PLC".
    doc->m_plcTypeIndex = 0;
    doc->m_auxTypeIndex = 1;
    g_context.SetActiveDoc(doc.get(), 10, 0, 0);
}

MacroUiTest::~MacroUiTest() {
    ui.Verify();
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    g_context.m_plcTypeLib = nullptr;
}

void MacroUiTest::AddMacro(WORD id, const char* name, const char* source, LONG downloaded) {
    auto* macro = new CMacroObject;
    macro->m_id = id;
    macro->m_name = name;
    macro->m_source = source;
    macro->m_downloaded = downloaded;
    // The list holds the bare pointer, so a test that removes an entry has to delete it.
    doc->m_macroList.AddTail(macro);
}

std::vector<const CMacroObject*> MacroUiTest::Macros() const {
    std::vector<const CMacroObject*> out;
    for (POSITION pos = doc->m_macroList.GetHeadPosition(); pos;)
        out.push_back(static_cast<const CMacroObject*>(doc->m_macroList.GetNext(pos)));
    return out;
}

INT_PTR MacroUiTest::RunMacro(const std::function<void(CMacroDialog&)>& steps) {
    // The script must be queued first, because RunMacroDialog returns only when the steps have
    // ended the dialog.
    ui.Dialog("IDD_MACRO").Then([steps](CDialog& d) { steps(static_cast<CMacroDialog&>(d)); });
    const INT_PTR result = RunMacroDialog(*doc);
    ui.Verify();
    return result;
}

hmi::test::DialogScript Script(const char* name) { return hmi::test::DialogScript(name); }
void Play(const hmi::test::DialogScript& script, CDialog& dialog) {
    if (dialog.IsModalRunning()) script.Run(dialog);
    else script.RunModeless(dialog);
}

Lines ListLines(CDialog& dialog, int id) {
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(id));
    Lines lines;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString line;
        list->GetText(i, line);
        lines.emplace_back(static_cast<LPCTSTR>(line));
    }
    return lines;
}

bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

std::string SourceText(CWorkSpaceDialog& workspace) {
    CString text;
    workspace.m_editor.GetTextRange(0, int(workspace.m_editor.GetTextLength()), text);
    return std::string(static_cast<LPCTSTR>(text));
}

void CaretBefore(CWorkSpaceDialog& workspace, const char* text) {
    // The first match counts. A text starting with "\r" puts the caret at the end of the line
    // before. A failed ASSERT leaves only this function, and the caller goes on.
    const size_t at = SourceText(workspace).find(text);
    ASSERT_NE(at, std::string::npos) << text;
    workspace.m_editor.SetSel(long(at), long(at));
}

}  // namespace macroui
