/*
 * Gives the two property pages their data exchange and counts applies and activations.
 */
#include "tests/platform/ui/samplesheet.h"

BOOL CLevelPage::OnKillActive() {
  // The base call comes first because it reads the controls, so m_locked is current when tested.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  return !m_locked;
}

BOOL CLevelPage::OnApply() {
  ++m_applied;
  return CPropertyPage::OnApply();
}

void CLevelPage::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_LEVEL, m_level);
  DDV_MinMaxInt(pDX, m_level, 0, 9);
  DDX_Check(pDX, IDC_LOCKED, m_locked);
}

BOOL COptionPage::OnSetActive() {
  ++m_activations;
  return CPropertyPage::OnSetActive();
}

void COptionPage::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_OPTION, m_option); }
