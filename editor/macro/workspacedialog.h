// The macro workspace: the modeless editor of one macro (id, name, source)
// with its compile messages, shown by the Macro dialog for Add and Edit.
// Compile stores the result in the macro record: downloaded exactly when the
// compile ends without error.
#pragma once

#include <memory>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/plctypemacrolookup.h"
#include "editor/macro/macroeditctrl.h"
#include "platform/ui/dialog.h"

class CMacroDialog;
class CKDDoc;
class CListBox;
struct MacroRecord;

class CWorkSpaceDialog : public CDialog, private MacroMessageSink {
public:
    CWorkSpaceDialog();
    ~CWorkSpaceDialog() override;

    // With a record: its name, source and id; without one a new macro with
    // the offered id and the source template. True when a record was loaded.
    bool LoadMacro(MacroRecord* record);
    void Clear();
    int ResolveId(int typedId, const MacroRecord* record) const;
    void SetOwner(CMacroDialog* owner) { m_owner = owner; }
    // The record the workspace edits, or none.
    MacroRecord* Record() const { return m_record; }
    // The record was deleted: the workspace lets go of it and hides.
    void ForgetRecord();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

    CMacroEditCtrl m_editor;
    CMacroCompiler m_compiler;
    int m_newId = 0;
    CMacroDialog* m_owner = nullptr;
    MacroRecord* m_record = nullptr;
    bool m_isNew = false;
    bool m_compiled = false;

    static constexpr const char* kSourceTemplate = "\n\nMacro_Command main() \n\n\nEnd Macro_Command";

protected:
    void OnCompile();
    void OnExit();
    void OnPlcApi();
    void OnHelp();
    void OnMessageSelected();

    DECLARE_MESSAGE_MAP()

private:
    void AddLine(const CString& line) override;
    CListBox& Messages() const;
    int TypedId() const;
    void Hide();

    std::unique_ptr<MacroRecord> m_newRecord;  // made by Compile, not yet the manager's
    std::unique_ptr<CPLCTypeMacroLookup> m_plcLookup;
};
