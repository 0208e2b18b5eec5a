/*
 * Edits one label's texts through a single set of edits, one per language, that shows one state at
 * a time. m_texts holds the texts of the states and m_shownState names the one in the edits. A
 * step that changes the shown state must first call TakeStateTexts, since ShowStateTexts
 * overwrites the edits.
 */
#include "editor/ui/setlabelex.h"

#include "editor/model/editorcontext.h"
#include "editor/ui/labelnamedialog.h"
#include "editor/ui/taglabelids.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CSetLabelEx, CPropertyPage)
ON_CBN_SELCHANGE(IDC_LABEL_STATE, OnSelchangeState)
ON_BN_CLICKED(IDC_LABEL_CHANGE_STATES, OnChangeStateCount)
END_MESSAGE_MAP()

CSetLabelEx::CSetLabelEx() : CPropertyPage(IDD_SET_LABEL) {}

void CSetLabelEx::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_LABEL_STATE, m_states);
    for (int l = 0; l < CLabelObject::kLanguages; ++l) DDX_Control(pDX, IDC_LABEL_TEXT_FIRST + l, m_edits[size_t(l)]);
}

BOOL CSetLabelEx::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_LABEL_NAME, m_name);
    FillStates();
    return TRUE;
}

// Starts over at state 0 and lists the states from there: with m_stateCount 3 the box offers 0, 1
// and 2.
void CSetLabelEx::FillStates() {
    m_states.ResetContent();
    for (int s = 0; s < m_stateCount; ++s) m_states.AddString(CEditorContext::IntToString(s));
    m_states.SetCurSel(0);
    m_shownState = 0;
    ShowStateTexts();
}

void CSetLabelEx::ShowStateTexts() {
    for (int l = 0; l < CLabelObject::kLanguages; ++l)
        m_edits[size_t(l)].SetWindowText(m_texts[size_t(l)][size_t(m_shownState)]);
}

void CSetLabelEx::TakeStateTexts() {
    for (int l = 0; l < CLabelObject::kLanguages; ++l)
        m_edits[size_t(l)].GetWindowText(m_texts[size_t(l)][size_t(m_shownState)]);
}

void CSetLabelEx::OnSelchangeState() {
    // m_shownState still names the old state here, so the edits are stored where they belong.
    TakeStateTexts();
    const int selected = m_states.GetCurSel();
    if (selected < 0) return;
    m_shownState = selected;
    ShowStateTexts();
}

void CSetLabelEx::OnOK() { TakeStateTexts(); }

void CSetLabelEx::OnChangeStateCount() {
    // FillStates below reloads the edits from m_texts, so unsaved typing would be lost.
    TakeStateTexts();
    CLabelNameDialog dialog(this);
    dialog.m_editing = 1;
    dialog.m_stateCount = m_stateCount;
    if (dialog.DoModal() != IDOK || dialog.m_stateCount == m_stateCount) return;
    // Texts of states past the new count stay until the manager takes the
    // page's result, so going back up within the page keeps them.
    m_stateCount = dialog.m_stateCount;
    FillStates();
}
