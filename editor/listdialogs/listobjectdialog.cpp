/*
 * Keeps a list box in step with the objects of one type in one window of the active document. A
 * line holds no pointer to its object: its number is the only link, and ObjectOfLine counts
 * through the window again to find the object. The list is therefore refilled after a change to
 * the objects. Add and Setting leave the editing to the derived class's EditEntry, whose result
 * decides whether the document is marked modified.
 */
#include "editor/listdialogs/listobjectdialog.h"

#include "editor/document/kddoc.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "platform/ui/listbox.h"

namespace hmi {

BEGIN_MESSAGE_MAP(CListObjectDialog, CDialog)
ON_BN_CLICKED(IDC_LIST_ADD, OnAdd)
ON_BN_CLICKED(IDC_LIST_DELETE, OnDelete)
ON_BN_CLICKED(IDC_LIST_SETTING, OnSetting)
ON_LBN_DBLCLK(IDC_LIST_LINES, OnSetting)
END_MESSAGE_MAP()

CListObjectDialog::CListObjectDialog(UINT idd, BYTE type, int window, std::vector<int> tabStops,
                                     const char* separator)
    : CDialog(idd), m_type(type), m_window(window), m_tabStops(std::move(tabStops)), m_separator(separator) {}

CKDDoc* CListObjectDialog::Doc() { return g_context.GetActiveDoc(); }

CListBox& CListObjectDialog::List() const { return *static_cast<CListBox*>(GetDlgItem(IDC_LIST_LINES)); }

BOOL CListObjectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    List().SetTabStops(int(m_tabStops.size()), m_tabStops.data());
    FillList();
    // Selects the last line; an empty list gives -1, which means no selection.
    List().SetCurSel(List().GetCount() - 1);
    return TRUE;
}

CPartObject* CListObjectDialog::ObjectOfLine(int n) const {
    const CKDDoc* doc = Doc();
    if (!doc || n < 0) return nullptr;
    const CObList& objects = doc->m_windowObjects[size_t(m_window)];
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (object->m_type == m_type && n-- == 0) return dynamic_cast<CPartObject*>(object);
    }
    return nullptr;
}

void CListObjectDialog::FillList() {
    CListBox& list = List();
    list.ResetContent();
    // The first null ends the list, so the line numbers run from 0 without gaps.
    for (int n = 0; CPartObject* part = ObjectOfLine(n); ++n)
        list.AddString(CEditorContext::IntToString(n) + m_separator + FormatEntry(*part));
    const int show = list.GetCount() > 0 ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_LIST_DELETE)->ShowWindow(show);
    GetDlgItem(IDC_LIST_SETTING)->ShowWindow(show);
}

void CListObjectDialog::AddFrom(CKDDoc& doc, CPartObject& part) {
    // The document makes new objects from the editor's template with the
    // current tool's type.
    CPartObject* const savedTemplate = g_context.m_partTemplate;
    const BYTE savedTool = doc.m_currentTool;
    // The template and the tool are lent to the document for this one call and put back right
    // after it.
    g_context.m_partTemplate = &part;
    doc.m_currentTool = m_type;
    doc.AddNewObject(0, 0, 0, 0, 0);
    g_context.m_partTemplate = savedTemplate;
    doc.m_currentTool = savedTool;
    // The compiler takes the list objects' window only when it is defined.
    if (!doc.WindowExists(m_window)) doc.SetWindowExists(m_window, 1);
    // The entry keeps its text at the origin, as the item dialog set it.
    CObList& objects = doc.m_windowObjects[size_t(m_window)];
    // The object just made is taken to be the tail of the window's list.
    if (!objects.IsEmpty())
        static_cast<CBaseObject*>(objects.GetTail())->m_textPos[0] = POINT{0, 0};
}

void CListObjectDialog::OnAdd() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    CPartObject local;
    // With a template set, EditEntry writes into the template itself, so its values remain there
    // for the next Add. The local part lasts only for this call.
    CPartObject& part = g_context.m_partTemplate ? *g_context.m_partTemplate : local;
    part.m_type = m_type;
    if (EditEntry(part, true)) {
        AddFrom(*doc, part);
        FillList();
        doc->SetModifiedFlag(TRUE);
    }
    List().SetCurSel(List().GetCount() - 1);
}

void CListObjectDialog::OnDelete() {
    CKDDoc* doc = Doc();
    const int selected = List().GetCurSel();
    CPartObject* part = ObjectOfLine(selected);
    if (!doc || !part) return;
    doc->DeleteObject(m_window, part);
    FillList();
    if (List().GetCount() > 0) List().SetCurSel(0);
    // A deletion must reach the saved project and the next object file.
    doc->SetModifiedFlag(TRUE);
}

void CListObjectDialog::OnSetting() {
    CKDDoc* doc = Doc();
    const int selected = List().GetCurSel();
    CPartObject* part = ObjectOfLine(selected);
    if (!doc || !part) return;
    if (EditEntry(*part, false)) {
        FillList();
        doc->SetModifiedFlag(TRUE);
    }
    // Refilling drops the selection. An edit does not reorder the objects, so the old number still
    // names the same entry.
    List().SetCurSel(selected);
}

}  // namespace hmi
