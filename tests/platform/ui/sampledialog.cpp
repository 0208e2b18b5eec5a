/*
 * Fills the sample dialog's lists, moves values between its controls and members, and counts two
 * kinds of notification. The list entries must exist before the base OnInitDialog runs the first
 * exchange.
 */
#include "tests/platform/ui/sampledialog.h"

#include "platform/ui/listbox.h"

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_MODE, OnModeChange)
  ON_BN_CLICKED(IDC_ENABLED, OnEnabled)
END_MESSAGE_MAP()

BOOL CSampleDlg::OnInitDialog() {
  // Filled before the exchange, so DDX_CBIndex finds the entries.
  auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_MODE));
  mode->AddString("Off");
  mode->AddString("Auto");
  mode->AddString("Manual");
  auto* items = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
  items->AddString("first");
  items->AddString("second");
  return CDialog::OnInitDialog();
}

void CSampleDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_MODE, m_modeBox);
  DDX_Text(pDX, IDC_COUNT, m_count);
  // Each range or length check directly follows the exchange of its own field, so a failure
  // concerns the control just handled.
  DDV_MinMaxInt(pDX, m_count, 1, 100);
  DDX_Text(pDX, IDC_NAME, m_name);
  DDV_MaxChars(pDX, m_name, 8);
  DDX_CBIndex(pDX, IDC_MODE, m_mode);
  DDX_Check(pDX, IDC_ENABLED, m_enabled);
  // Takes the group's first button; m_speed is the index within it, so 2 means Fast.
  DDX_Radio(pDX, IDC_SLOW, m_speed);
  DDX_Text(pDX, IDC_RATIO, m_ratio);
  DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
  DDX_LBIndex(pDX, IDC_ITEMS, m_item);
}
