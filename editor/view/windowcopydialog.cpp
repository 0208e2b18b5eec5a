/*
 * Runs the dialog that copies a window's objects into another window, either inside the open
 * project or from a second project file. The members hold internal window numbers, while the
 * source field may count user windows from one, so the shift is taken off before the field is
 * filled and added again after it is read. OK settles the path, the window pair and the overwrite
 * question before it copies, then refreshes the destination's tree item and view. A failed copy
 * leaves the dialog open for another try.
 */
#include "editor/view/windowcopydialog.h"

#include <string>

#include "editor/document/kddoc.h"
#include "editor/document/windowcopy.h"
#include "editor/document/windowitems.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/errorbox.h"
#include "editor/view/kdview.h"
#include "editor/view/viewhost.h"
#include "editor/view/windowtoolids.h"
#include "platform/base/paths.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

using hmi::view::Host;

namespace {

constexpr int kCopyWindows = CKDDoc::kWindows;
constexpr int kFirstCopyWindow = 10;
// Internal window 10 is the user's window 1 in this numbering: 10 - 9 = 1 in the field, and 1 + 9
// = 10 again on OK.
constexpr int kFromOneShift = 9;
constexpr int kOverwriteWindowQuestion = -56;
constexpr int kYesNoQuestion = 4;
constexpr const char* kCopySourceFilter = "QProject.(*.qpj)|*.qpj|";

bool NumbersFromOne() { return g_context.GetFirstUserWindowNo() == 1; }

// The windows a copy may go to: the fast selection and common windows and
// every user window.
bool IsCopyDestination(int w) { return w == 4 || w == 6 || (w >= kFirstCopyWindow && w < kCopyWindows); }

// Two names of one file are one project, whatever way they spell it.
bool IsSameProjectFile(const CString& a, const CString& b) {
    return hmi::IsSameFile(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
}

CComboBox& DestinationCombo(CDialog& d) { return *static_cast<CComboBox*>(d.GetDlgItem(IDC_WC_DEST_WINDOW)); }

}  // namespace

BEGIN_MESSAGE_MAP(CWindowCopyDialog, CDialog)
ON_CBN_SELCHANGE(IDC_WC_DEST_WINDOW, OnDestChange)
ON_BN_CLICKED(IDC_WC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWindowCopyDialog::CWindowCopyDialog(CWnd* pParent) : CDialog(IDD_WINDOW_COPY, pParent) {}

void CWindowCopyDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Path(pDX, IDC_WC_SOURCE_PATH, m_strSourcePath);
    DDX_Text(pDX, IDC_WC_SOURCE_WINDOW, m_nSourceWindow);
    DDV_MinMaxInt(pDX, m_nSourceWindow, 0, kCopyWindows - 1);
}

BOOL CWindowCopyDialog::OnInitDialog() {
    // Shifted before the base call, because that call copies the member into the field.
    if (NumbersFromOne()) m_nSourceWindow -= kFromOneShift;
    CDialog::OnInitDialog();
    CComboBox& combo = DestinationCombo(*this);
    int chosen = 0;
    for (int w = 0; w < kCopyWindows; ++w) {
        if (!IsCopyDestination(w)) continue;
        // The internal number travels as item data, so the shown text never has to be turned back
        // into a number.
        const int index = combo.AddString(g_context.WindowNoToString(w));
        combo.SetItemData(index, DWORD_PTR(w));
        if (w == m_nDestWindow) chosen = index;
    }
    combo.SetCurSel(chosen);
    // When the preset destination is not in the list, the first entry is selected, and the member
    // must follow it.
    m_nDestWindow = int(combo.GetItemData(chosen));
    return TRUE;
}

void CWindowCopyDialog::OnDestChange() {
    CComboBox& combo = DestinationCombo(*this);
    if (combo.GetCurSel() >= 0) m_nDestWindow = int(combo.GetItemData(combo.GetCurSel()));
}

void CWindowCopyDialog::OnBrowse() {
    // The dialog starts in the program's Project folder.
    const std::string before = hmi::CurrentDirectory();
    hmi::ChangeDirectory(std::string(g_context.m_startDir + "\\Project"));
    CFileDialog dialog(TRUE, "qpj", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCopySourceFilter, this);
    const bool chosen = dialog.DoModal() == IDOK;
    // The current directory belongs to the whole process, so it is put back before the result is
    // looked at, after Cancel as well.
    hmi::ChangeDirectory(before);
    if (!chosen) return;
    m_strSourcePath = dialog.GetPathName();
    GetDlgItem(IDC_WC_SOURCE_PATH)->SetWindowPath(m_strSourcePath);
}

void CWindowCopyDialog::OnOK() {
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc || !UpdateData(TRUE)) return;
    // Each press of OK reads the field afresh, so a return further down does not add the shift
    // twice.
    if (NumbersFromOne()) m_nSourceWindow += kFromOneShift;
    if (m_strSourcePath.IsEmpty()) {
        GetDlgItem(IDC_WC_SOURCE_PATH)->SetFocus();
        return;
    }
    // Set before the pair is compared: equal numbers clash only within one file. The flag also
    // picks the copy routine below.
    m_bSameFile = IsSameProjectFile(m_strSourcePath, doc->GetPathName());
    if (m_bSameFile && m_nSourceWindow == m_nDestWindow) {
        AfxMessageBox("Desti. window must be different from source window !");
        return;
    }
    // The field's limit applies before the shift, so an entry of kCopyWindows - 1 arrives here as
    // kCopyWindows + 8 and is turned down.
    if (m_nSourceWindow >= kCopyWindows || m_nDestWindow >= kCopyWindows || m_nDestWindow < 0) return;
    if (doc->WindowExists(m_nDestWindow) &&
        CErrorBox().Show(kOverwriteWindowQuestion, kYesNoQuestion, g_context.WindowNoToString(m_nDestWindow)) != IDYES)
        return;
    if (!(m_bSameFile ? CopyWithinProject() : CopyFromProject())) return;
    ShowDestination();
    doc->SetModifiedFlag(TRUE);
    doc->ChangedWithoutUndoStep(m_nDestWindow);
    EndDialog(IDOK);
}

bool CWindowCopyDialog::CopyWithinProject() {
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return false;
    hmi::CopyWindowWithinProject(*doc, m_nSourceWindow, m_nDestWindow);
    return true;
}

bool CWindowCopyDialog::CopyFromProject() {
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return false;
    switch (hmi::CopyWindowFromProject(*doc, m_strSourcePath, m_nSourceWindow, m_nDestWindow)) {
    case hmi::WindowCopyResult::kCopied:
        return true;
    case hmi::WindowCopyResult::kUnreadable:
        AfxMessageBox("Can't read the project " + CString(hmi::PathInText(m_strSourcePath.view()).c_str()) + " !");
        break;
    case hmi::WindowCopyResult::kNoSourceWindow:
        AfxMessageBox("The project " + CString(hmi::PathInText(m_strSourcePath.view()).c_str()) + " has no window " +
                      g_context.WindowNoToString(m_nSourceWindow) + " !");
        break;
    }
    // Reached after the two failures only; the path is the likely thing to change, so it gets the
    // focus.
    GetDlgItem(IDC_WC_SOURCE_PATH)->SetFocus();
    return false;
}

// Needs an active document, which OnOK has checked. A window without an open view gets its tree
// text and items refreshed and nothing more.
void CWindowCopyDialog::ShowDestination() {
    CKDDoc* doc = g_context.GetActiveDoc();
    const int w = m_nDestWindow;
    CKDView* view = Host().viewOfWindow ? Host().viewOfWindow(w) : nullptr;
    const CString text =
        (doc->IsWindowOpen(w) ? "*" : " ") + g_context.WindowNoToString(w) + ": " + doc->GetWindowName(w);
    if (Host().setWindowItemText) Host().setWindowItemText(w, text);
    hmi::RefreshWindowItems(w, 0);
    if (view) {
        view->UpdateWindowTitles();
        view->Invalidate();
    }
}
