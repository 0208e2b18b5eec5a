/*
 * Lets the user edit and exchange the label list of the active project. The list box mirrors
 * m_labelList line by line, and SelectedLabel turns the selected line back into a label by its
 * index, so each change to the document's list is matched at the same line or followed by a
 * refill. Add, Modify and Delete touch one line, while a successful import replaces the list and
 * goes through ShowImported. Changes mark the document as modified; the exports only read it.
 */
#include "editor/ui/labelmanager.h"

#include <string>

#include "editor/document/kddoc.h"
#include "editor/model/csvrecords.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelcsv.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/recordlibrary.h"
#include "editor/ui/labelnamedialog.h"
#include "editor/ui/libraryfilecommands.h"
#include "editor/ui/setlabelsheet.h"
#include "editor/ui/taglabelids.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CLabelManager, CPropertyPage)
ON_CBN_SELCHANGE(IDC_LABEL_STATE, OnSelchangeState)
ON_BN_CLICKED(IDC_LIB_ADD, OnAdd)
ON_BN_CLICKED(IDC_LIB_MODIFY, OnModify)
ON_BN_CLICKED(IDC_LIB_DELETE, OnDelete)
ON_BN_CLICKED(IDC_LIB_EXPORT, OnExport)
ON_BN_CLICKED(IDC_LIB_IMPORT, OnImport)
ON_LBN_DBLCLK(IDC_LABEL_LIST, OnModify)
ON_BN_CLICKED(IDC_LIB_EXPORT_CSV, OnExportCsv)
ON_BN_CLICKED(IDC_LIB_IMPORT_CSV, OnImportCsv)
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kLibraryFilter = "Label Library.(*.lbl)|*.lbl|";
constexpr LPCTSTR kCsvFilter = "Label Library.(*.csv)|*.csv|";
constexpr int kTabStops[] = {80, 120, 180, 240, 300, 360};

// An empty text becomes three blanks, so its column stays in the line; "abcdefgh" becomes
// "abcdef..".
CString ShortText(const CString& text) {
    if (text.IsEmpty()) return "   ";
    return text.GetLength() > 5 ? text.Left(6) + ".." : text;
}

}  // namespace

CLabelManager::CLabelManager() : CPropertyPage(IDD_LABEL_MANAGER) {}

CKDDoc* CLabelManager::Doc() const { return g_context.GetActiveDoc(); }

void CLabelManager::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_LABEL_STATE, m_states);
    DDX_Control(pDX, IDC_LABEL_LIST, m_list);
}

BOOL CLabelManager::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_list.SetTabStops(int(std::size(kTabStops)), kTabStops);
    // The entries are added in number order, so the index of an entry is the state it stands for;
    // OnSelchangeState uses it that way.
    for (int s = 0; s < CLabelObject::kMaxStates; ++s) m_states.AddString(CEditorContext::IntToString(s));
    m_shownState = 0;
    m_states.SetCurSel(0);
    FillList();
    SelectLine(0);
    return TRUE;
}

CString CLabelManager::FormatLabelLine(const CLabelObject& label, int state) {
    // Names of up to 10 characters are shown whole; a longer one such as "Temperature" (11)
    // becomes "Temperat..".
    CString line = label.m_name.GetLength() < 11 ? label.m_name + "\t" : label.m_name.Left(8) + "..\t";
    line += CEditorContext::IntToString(label.m_stateCount) + "\t";
    for (int l = 0; l < CLabelObject::kLanguages; ++l) {
        if (l > 0) line += '\t';
        line += ShortText(label.Text(l, state));
    }
    return line;
}

void CLabelManager::FillList() {
    m_list.ResetContent();
    const CKDDoc* doc = Doc();
    if (!doc) return;
    // Line n must be the nth label of the document's list, as SelectedLabel relies on it, so the
    // list box must not sort its lines itself.
    for (POSITION pos = doc->m_labelList.GetHeadPosition(); pos;)
        m_list.AddString(FormatLabelLine(*static_cast<const CLabelObject*>(doc->m_labelList.GetNext(pos)), m_shownState));
}

void CLabelManager::SelectLine(int line) {
    if (m_list.GetCount() > 0) m_list.SetCurSel(line < m_list.GetCount() ? line : m_list.GetCount() - 1);
}

CLabelObject* CLabelManager::SelectedLabel() const {
    const CKDDoc* doc = Doc();
    const int line = m_list.GetCurSel();
    // Without a project or a selected line there is no label, so callers that get one also know
    // that the document exists.
    if (!doc || line < 0) return nullptr;
    POSITION pos = doc->m_labelList.FindIndex(line);
    return pos ? static_cast<CLabelObject*>(doc->m_labelList.GetAt(pos)) : nullptr;
}

void CLabelManager::OnSelchangeState() {
    const int selected = m_states.GetCurSel();
    // Choosing the state already shown returns early and so keeps the selected line.
    if (selected < 0 || selected == m_shownState) return;
    m_shownState = selected;
    FillList();
    SelectLine(0);
}

void CLabelManager::OnAdd() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    CLabelNameDialog dialog(this);
    if (dialog.DoModal() != IDOK || dialog.m_name.IsEmpty()) return;
    auto* label = new CLabelObject(dialog.m_name, BYTE(dialog.m_stateCount));
    // The document's list holds the new label from here on, and OnDelete frees it. Its place
    // depends on its name, so the index is looked up afterwards to insert the list box line at the
    // same position.
    hmi::InsertByName(doc->m_labelList, label);
    doc->SetModifiedFlag(TRUE);
    const int line = hmi::IndexOfRecord(doc->m_labelList, label);
    m_list.InsertString(line, FormatLabelLine(*label, m_shownState));
    m_list.SetCurSel(line);
}

void CLabelManager::OnModify() {
    CKDDoc* doc = Doc();
    CLabelObject* label = SelectedLabel();
    if (!label) return;
    const int line = m_list.GetCurSel();
    CSetLabelSheet sheet("Label", this);
    CSetLabelEx& page = sheet.m_page;
    // The page works on copies, so leaving the sheet without OK changes nothing in the label. The
    // name is passed in but not taken back, which keeps the label at its place in the list.
    page.m_name = label->m_name;
    page.m_stateCount = label->m_stateCount;
    page.m_texts = label->m_texts;
    if (sheet.DoModal() != IDOK) return;
    label->m_stateCount = BYTE(page.m_stateCount);
    label->m_texts = page.m_texts;
    label->ClearUnusedTexts();
    doc->SetModifiedFlag(TRUE);
    // A list box cannot change the text of a line, so the line is deleted and inserted again at
    // the same index, then selected again.
    m_list.DeleteString(UINT(line));
    m_list.InsertString(line, FormatLabelLine(*label, m_shownState));
    m_list.SetCurSel(line);
}

void CLabelManager::OnDelete() {
    CKDDoc* doc = Doc();
    CLabelObject* label = SelectedLabel();
    if (!label) return;
    // Objects that use the label keep its name; they show their own texts.
    const int line = m_list.GetCurSel();
    // The list holds only pointers: the entry is removed first and the label deleted separately,
    // so the list does not keep a pointer to freed memory.
    doc->m_labelList.RemoveAt(doc->m_labelList.Find(label));
    delete label;
    doc->SetModifiedFlag(TRUE);
    m_list.DeleteString(UINT(line));
    SelectLine(line);
}

void CLabelManager::ShowImported() {
    if (CKDDoc* doc = Doc()) doc->SetModifiedFlag(TRUE);
    // Set by hand, because SetCurSel sends no selection change message and OnSelchangeState does
    // not run.
    m_shownState = 0;
    m_states.SetCurSel(0);
    FillList();
    SelectLine(0);
}

void CLabelManager::OnExport() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    hmi::RunListExport(this, "lbl", kLibraryFilter,
                       [&](const CString& path) { return hmi::WriteRecordLibrary(path, doc->m_labelList); });
}

void CLabelManager::OnImport() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    auto read = [](const CString& path, CObList& labels) {
        return hmi::ReadRecordLibrary(path, RUNTIME_CLASS(CLabelObject), labels);
    };
    // When the import is canceled or fails, the old list is still in place, so neither the list
    // box nor the modified flag is touched.
    if (hmi::RunListImport(this, "lbl", kLibraryFilter, read, doc->m_labelList)) ShowImported();
}

void CLabelManager::OnExportCsv() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    hmi::RunListExport(this, "csv", kCsvFilter, [&](const CString& path) {
        return hmi::WriteCsvFile(path, hmi::FormatLabelCsv(doc->m_labelList));
    });
}

void CLabelManager::OnImportCsv() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    // This reader may also ask about a quote left open; answering No there counts as a failed read
    // and keeps the old labels.
    const hmi::ListFileReader read = hmi::CsvListReader(this, hmi::ParseLabelCsv);
    if (hmi::RunListImport(this, "csv", kCsvFilter, read, doc->m_labelList)) ShowImported();
}
