/*
 * Asks for a label's name and state count and closes with OK only when both are acceptable.
 * DoDataExchange checks length and range, and OnOK adds the checks that need the project's label
 * list.
 */
#include "editor/ui/labelnamedialog.h"

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/ui/taglabelids.h"
#include "platform/ui/ddx.h"

CLabelNameDialog::CLabelNameDialog(CWnd* pParent) : CDialog(IDD_LABEL_NAME, pParent) {}

BOOL CLabelNameDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_editing) GetDlgItem(IDC_LABEL_NAME)->EnableWindow(FALSE);
    return TRUE;
}

void CLabelNameDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_CodePageText(pDX, IDC_LABEL_NAME, m_name);
    DDV_MaxLetters(pDX, m_name, kMaxNameChars);
    DDX_Text(pDX, IDC_LABEL_STATE_COUNT, m_stateCount);
    DDV_MinMaxInt(pDX, m_stateCount, 1, CLabelObject::kMaxStates);
}

void CLabelNameDialog::OnOK() {
    // The failed check has already told the user; the dialog stays open.
    if (!UpdateData(TRUE)) return;
    if (m_name.IsEmpty()) return;
    const CKDDoc* doc = g_context.GetActiveDoc();
    // While editing, the label would find its own name here, so the check is skipped.
    if (!m_editing && doc && hmi::FindByExactName<CLabelObject>(doc->m_labelList, m_name)) {
        MessageBox("\"" + m_name + "\" already exists.\n Enter a unique name !", nullptr, MB_OK);
        return;
    }
    EndDialog(IDOK);
}
