// The Macro dialog: the project's macros in a downloaded and a
// not-downloaded list, with Add, Delete, Edit, Copy and Paste. It edits the
// records of the document's macro manager; OK hands them back to the
// document, Cancel drops every change. Editing and compiling happen in the
// workspace it owns.
#pragma once

#include <memory>
#include <vector>

#include "editor/macro/workspacedialog.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CKDDoc;
class CListBox;
class CMacroManager;
struct MacroRecord;

class CMacroDialog : public CDialog {
public:
    explicit CMacroDialog(CKDDoc& doc, CWnd* pParent = nullptr);
    ~CMacroDialog() override;

    void AddMacroToLists(const CString& name, BYTE downloaded, MacroRecord* record);
    int NextFreeId() const;
    CString MakeUniqueName(CString name, const MacroRecord* record) const;
    // After the workspace saved or compiled record; newRecord holds it when
    // it is not the manager's yet.
    void UpdateLists(MacroRecord* record, std::unique_ptr<MacroRecord> newRecord = nullptr);
    void ShowWorkSpace(MacroRecord* record);

    CKDDoc& Document() const { return m_doc; }
    CWorkSpaceDialog& WorkSpace() { return m_workSpace; }

    BOOL OnInitDialog() override;
    void OnClose() override;

    CWorkSpaceDialog m_workSpace;
    int m_nextId = 0;
    CMacroManager& m_manager;
    int m_pasteCounter = 1;
    MacroRecord* m_copySource = nullptr;
    int m_selectedList = 0;
    int m_selectedIndex = -1;
    std::vector<CString> m_downloadedNames;
    std::vector<MacroRecord*> m_downloadedRecords;
    std::vector<CString> m_notDownloadedNames;
    std::vector<MacroRecord*> m_notDownloadedRecords;
    bool m_workSpaceCreated = false;

protected:
    void OnDownloadedSelected();
    void OnNotDownloadedSelected();
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void OnCopy();
    void OnPaste();
    void OnMacroOk();
    void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    CListBox& List(int id) const;
    CListBox* SelectedList() const;
    void EnableEditing(BOOL enable);
    // Adds a line for record to list id (sorted) and returns its index.
    int AddLine(int id, const CString& name, MacroRecord* record);
    int FindLine(int id, const MacroRecord* record) const;

    CKDDoc& m_doc;
};

// Tools > Macro...: runs the Macro dialog on the document's macros and, on
// OK, writes them back into the document (marking it modified).
INT_PTR RunMacroDialog(CKDDoc& doc, CWnd* pParent = nullptr);
