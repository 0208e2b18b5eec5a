/*
 * Runs the macro list dialog on working records instead of the document's own macros.
 * RunMacroDialog fills the manager with copies, hands them to the dialog and applies them to the
 * document only after OK, so a cancel drops what was added, pasted or deleted. The manager owns
 * the records, while list lines, the copy source and the workspace refer to them by plain pointer,
 * so these must be cleared when a record goes. Two list boxes split the records by m_downloaded,
 * and the remembered list and index tell the buttons which line to act on.
 */
#include "editor/macro/macrodialog.h"

#include <algorithm>

#include "editor/compiler/macromanager.h"
#include "editor/compiler/macrorecord.h"
#include "editor/document/kddoc.h"
#include "editor/macro/macroids.h"
#include "editor/model/editorcontext.h"
#include "platform/ui/listbox.h"
#include "platform/ui/styles.h"
#include "platform/ui/winapp.h"

BEGIN_MESSAGE_MAP(CMacroDialog, CDialog)
ON_LBN_SELCHANGE(IDC_MACRO_DOWNLOADED, OnDownloadedSelected)
ON_LBN_SELCHANGE(IDC_MACRO_NOT_DOWNLOADED, OnNotDownloadedSelected)
ON_LBN_DBLCLK(IDC_MACRO_DOWNLOADED, OnEdit)
ON_LBN_DBLCLK(IDC_MACRO_NOT_DOWNLOADED, OnEdit)
ON_BN_CLICKED(IDC_MACRO_ADD, OnAdd)
ON_BN_CLICKED(IDC_MACRO_DELETE, OnDelete)
ON_BN_CLICKED(IDC_MACRO_EDIT, OnEdit)
ON_BN_CLICKED(IDC_MACRO_COPY, OnCopy)
ON_BN_CLICKED(IDC_MACRO_PASTE, OnPaste)
ON_BN_CLICKED(IDC_MACRO_OK, OnMacroOk)
ON_BN_CLICKED(IDC_MACRO_HELP, OnHelp)
END_MESSAGE_MAP()

CMacroDialog::CMacroDialog(CKDDoc& doc, CWnd* pParent)
    : CDialog(IDD_MACRO, pParent), m_manager(doc.m_macroManager), m_doc(doc) {}

CMacroDialog::~CMacroDialog() {
    if (m_workSpaceCreated) m_workSpace.DestroyWindow();
}

// Called before DoModal, when the list boxes do not exist yet, so names and records wait in
// parallel vectors until OnInitDialog makes lines of them. Only the value 1 counts as downloaded.
void CMacroDialog::AddMacroToLists(const CString& name, BYTE downloaded, MacroRecord* record) {
    if (downloaded == 1) {
        m_downloadedNames.push_back(name);
        m_downloadedRecords.push_back(record);
    } else {
        m_notDownloadedNames.push_back(name);
        m_notDownloadedRecords.push_back(record);
    }
}

CListBox& CMacroDialog::List(int id) const { return *static_cast<CListBox*>(GetDlgItem(id)); }

CListBox* CMacroDialog::SelectedList() const {
    if (m_selectedList == 1) return &List(IDC_MACRO_DOWNLOADED);
    if (m_selectedList == 2) return &List(IDC_MACRO_NOT_DOWNLOADED);
    return nullptr;
}

int CMacroDialog::AddLine(int id, const CString& name, MacroRecord* record) {
    CListBox& list = List(id);
    const int index = list.AddString(name);
    // The record's pointer travels with the line, so FindLine can still find it after the record's
    // name has changed.
    if (index >= 0) list.SetItemData(index, reinterpret_cast<DWORD_PTR>(record));
    return index;
}

int CMacroDialog::FindLine(int id, const MacroRecord* record) const {
    CListBox& list = List(id);
    for (int i = 0; i < list.GetCount(); ++i)
        if (reinterpret_cast<const MacroRecord*>(list.GetItemData(i)) == record) return i;
    return -1;
}

void CMacroDialog::EnableEditing(BOOL enable) {
    // Add is not among these buttons, so it stays usable when both lists are empty.
    for (int id : {IDC_MACRO_DELETE, IDC_MACRO_EDIT, IDC_MACRO_COPY, IDC_MACRO_PASTE})
        GetDlgItem(id)->EnableWindow(enable);
}

BOOL CMacroDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (size_t i = 0; i < m_downloadedNames.size(); ++i)
        AddLine(IDC_MACRO_DOWNLOADED, m_downloadedNames[i], m_downloadedRecords[i]);
    for (size_t i = 0; i < m_notDownloadedNames.size(); ++i)
        AddLine(IDC_MACRO_NOT_DOWNLOADED, m_notDownloadedNames[i], m_notDownloadedRecords[i]);
    if (m_downloadedNames.empty() && m_notDownloadedNames.empty()) {
        m_selectedList = 0;
        EnableEditing(FALSE);
    }
    m_pasteCounter = 1;
    m_copySource = nullptr;
    return TRUE;
}

// Answers the smallest id from 1 up that no record has: with 1, 2 and 4 in use it gives 3.
int CMacroDialog::NextFreeId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        for (int i = 0; i < m_manager.GetRecordCount() && !used; ++i) used = m_manager.GetRecord(i)->m_id == id;
        if (!used) return id;
    }
}

// Each clash adds a "1" and restarts the search, because a record already passed may bear the
// longer name. With "A1" and "A11" taken, "A1" ends as "A111". Case counts here, and meeting the
// record itself under the name is no clash.
CString CMacroDialog::MakeUniqueName(CString name, const MacroRecord* record) const {
    for (int i = 0; i < m_manager.GetRecordCount(); ++i) {
        const MacroRecord* other = m_manager.GetRecord(i);
        if (other->m_name != name) continue;
        if (other == record) return name;
        name += "1";
        i = -1;  // start again with the longer name
    }
    return name;
}

void CMacroDialog::UpdateLists(MacroRecord* record, std::unique_ptr<MacroRecord> newRecord) {
    if (!record) return;
    if (newRecord) {
        // Ownership passes to the manager. Moving the unique_ptr does not move the object, so a
        // plain pointer to it stays good for the new line.
        m_manager.AddRecord(std::move(newRecord));
        EnableEditing(TRUE);
        AddLine(record->m_downloaded == 1 ? IDC_MACRO_DOWNLOADED : IDC_MACRO_NOT_DOWNLOADED, record->m_name, record);
        return;
    }
    // A macro whose name or state changed keeps its place in its list until
    // the dialog opens again.
    const bool downloaded = record->m_downloaded == 1;
    CListBox& done = List(IDC_MACRO_DOWNLOADED);
    CListBox& notDone = List(IDC_MACRO_NOT_DOWNLOADED);
    // Both positions are looked up before anything is deleted, and each is used only in its own
    // list, so a deletion in one list cannot shift the other index.
    const int inDone = FindLine(IDC_MACRO_DOWNLOADED, record);
    const int inNotDone = FindLine(IDC_MACRO_NOT_DOWNLOADED, record);
    if (inDone >= 0) {
        done.DeleteString(UINT(inDone));
        // A line's text is changed by deleting and inserting it at the same index, and the pointer
        // must then be set again. If the state changed, the line is only removed here.
        if (downloaded) {
            done.InsertString(inDone, record->m_name);
            done.SetItemData(inDone, reinterpret_cast<DWORD_PTR>(record));
        }
    }
    if (inNotDone >= 0) {
        notDone.DeleteString(UINT(inNotDone));
        if (!downloaded) {
            notDone.InsertString(inNotDone, record->m_name);
            notDone.SetItemData(inNotDone, reinterpret_cast<DWORD_PTR>(record));
        }
    }
    if (downloaded && inDone < 0) AddLine(IDC_MACRO_DOWNLOADED, record->m_name, record);
    if (!downloaded && inNotDone < 0) AddLine(IDC_MACRO_NOT_DOWNLOADED, record->m_name, record);
}

void CMacroDialog::ShowWorkSpace(MacroRecord* record) {
    m_workSpace.SetOwner(this);
    // The window is created once and then reused for other macros; after a failed creation the
    // next call tries again.
    if (!m_workSpaceCreated) {
        m_workSpaceCreated = m_workSpace.Create(IDD_WORKSPACE, this) != FALSE;
        if (!m_workSpaceCreated) return;
    }
    m_workSpace.ShowWindow(SW_SHOWNORMAL);
    m_workSpace.LoadMacro(record);
}

void CMacroDialog::OnDownloadedSelected() {
    m_selectedList = 1;
    m_selectedIndex = List(IDC_MACRO_DOWNLOADED).GetCurSel();
}

void CMacroDialog::OnNotDownloadedSelected() {
    m_selectedList = 2;
    m_selectedIndex = List(IDC_MACRO_NOT_DOWNLOADED).GetCurSel();
}

void CMacroDialog::OnAdd() {
    // The id is not reserved: no record is added here, so a second Add before the first is stored
    // proposes the same id.
    m_nextId = NextFreeId();
    m_workSpace.Clear();
    m_workSpace.m_newId = m_nextId;
    ShowWorkSpace(nullptr);
}

void CMacroDialog::OnEdit() {
    CListBox* list = SelectedList();
    // The remembered index can be out of date after the lists change, so it is checked against the
    // present count.
    if (!list || m_selectedIndex < 0 || m_selectedIndex >= list->GetCount()) return;
    CString name;
    list->GetText(m_selectedIndex, name);
    // The record is found through the line's text, so the text must match the record's present
    // name.
    if (MacroRecord* record = m_manager.FindByName(name)) ShowWorkSpace(record);
}

void CMacroDialog::OnCopy() {
    CListBox* list = SelectedList();
    if (!list || m_selectedIndex < 0 || m_selectedIndex >= list->GetCount()) return;
    CString name;
    list->GetText(m_selectedIndex, name);
    // Copying the same macro again keeps the counter, so the numbering of its pastes goes on
    // instead of starting over at 1.
    if (m_copySource && m_copySource->m_name == name) return;
    // Only the pointer is kept, so a paste takes the source's contents as they are at that time.
    m_copySource = m_manager.FindByName(name);
    m_pasteCounter = 1;
}

void CMacroDialog::OnPaste() {
    if (!m_copySource) return;
    const int n = m_pasteCounter++;
    auto record = std::make_unique<MacroRecord>();
    record->m_downloaded = m_copySource->m_downloaded;
    record->m_source = m_copySource->m_source;
    record->m_id = NextFreeId();
    // For a macro that is not downloaded, these fields keep the values of a new record.
    if (record->m_downloaded == 1) {
        record->m_entry = m_copySource->m_entry;
        record->m_globalSize = m_copySource->m_globalSize;
        record->m_frameSize = m_copySource->m_frameSize;
        record->m_constLength = m_copySource->m_constLength;
        record->m_constPool = m_copySource->m_constPool;
        record->m_instrCount = m_copySource->m_instrCount;
        record->m_code = m_copySource->m_code;
    }
    // The new record is not in the manager yet, so any equal name is a clash. The first paste of
    // "Pump" is "Pump1", or "Pump11" if "Pump1" exists.
    record->m_name = MakeUniqueName(m_copySource->m_name + CEditorContext::IntToString(n), record.get());
    // Taken before the move, which leaves the unique_ptr empty.
    MacroRecord* pasted = record.get();
    m_manager.AddRecord(std::move(record));
    AddLine(pasted->m_downloaded == 1 ? IDC_MACRO_DOWNLOADED : IDC_MACRO_NOT_DOWNLOADED, pasted->m_name, pasted);
}

void CMacroDialog::OnDelete() {
    CListBox* list = SelectedList();
    if (!list) return;
    if (list->GetCount() > 0 && m_selectedIndex >= 0 && m_selectedIndex < list->GetCount()) {
        CString name;
        list->GetText(m_selectedIndex, name);
        list->DeleteString(UINT(m_selectedIndex));
        list->SetCurSel(-1);
        // Every record of that name goes, compared without regard to case;
        // the lines of all of them go with them, so no line names a record
        // that is gone, and neither the copy source nor the workspace keeps one.
        std::vector<const MacroRecord*> gone;
        for (int i = 0; i < m_manager.GetRecordCount(); ++i) {
            const MacroRecord* r = m_manager.GetRecord(i);
            if (r->m_name.CompareNoCase(name) == 0) gone.push_back(r);
        }
        for (const MacroRecord* r : gone) {
            for (int id : {IDC_MACRO_DOWNLOADED, IDC_MACRO_NOT_DOWNLOADED})
                if (const int line = FindLine(id, r); line >= 0) List(id).DeleteString(UINT(line));
            if (r == m_copySource) {
                m_copySource = nullptr;
                m_pasteCounter = 1;
            }
            if (m_workSpaceCreated && r == m_workSpace.Record()) m_workSpace.ForgetRecord();
        }
        // Comes after the loop, which still compares the pointers and looks up their lines.
        m_manager.DeleteByName(name);
    }
    if (List(IDC_MACRO_DOWNLOADED).GetCount() == 0 && List(IDC_MACRO_NOT_DOWNLOADED).GetCount() == 0) {
        m_selectedList = 0;
        EnableEditing(FALSE);
    }
    // With no index left, Edit, Copy and Delete do nothing until a line is selected again.
    m_selectedIndex = -1;
}

void CMacroDialog::OnMacroOk() { EndDialog(IDOK); }

void CMacroDialog::OnHelp() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(kMacroDialogHelpContext, HELP_CONTEXT);
}

void CMacroDialog::OnClose() {
    if (m_workSpaceCreated) {
        m_workSpace.m_editor.ClearApiCalls();
        // The workspace is only hidden here; the destructor destroys its window.
        m_workSpace.ShowWindow(SW_HIDE);
    }
    EndDialog(IDCANCEL);
}

INT_PTR RunMacroDialog(CKDDoc& doc, CWnd* pParent) {
    CMacroManager& manager = doc.m_macroManager;
    // Records left from an earlier run go first, so the manager holds just the copies of this
    // document's macros.
    manager.FreeRecords();
    manager.CreateRecords(CMacroManager::CopyDocumentMacros(doc.m_macroList));
    INT_PTR result = IDCANCEL;
    {
        // The inner block destroys the dialog, whose lines and workspace point at records, before
        // FreeRecords runs below.
        CMacroDialog dialog(doc, pParent);
        for (int i = 0; i < manager.GetRecordCount(); ++i) {
            MacroRecord* record = manager.GetRecord(i);
            dialog.AddMacroToLists(record->m_name, record->m_downloaded, record);
        }
        result = dialog.DoModal();
        if (result == IDOK) {
            // Must happen while the manager still holds the records; other results skip it and
            // leave the document's macros as they were.
            manager.ApplyToDocument(doc.m_macroList);
            doc.SetModifiedFlag(TRUE);
        }
    }
    manager.FreeRecords();
    return result;
}
