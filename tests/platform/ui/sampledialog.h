// A dialog with one control of each common kind, for the dialog tests.
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"

enum : int {
  IDD_SAMPLE = 9100,
  IDC_COUNT = 9101,
  IDC_NAME = 9102,
  IDC_MODE = 9103,
  IDC_ENABLED = 9104,
  // The three radio buttons are exchanged as one group, starting from this id.
  IDC_SLOW = 9105,
  IDC_MEDIUM = 9106,
  IDC_FAST = 9107,
  IDC_RATIO = 9108,
  IDC_ITEMS = 9109,
};

class CSampleDlg : public CDialog {
 public:
  CSampleDlg() : CDialog(IDD_SAMPLE) {}

  // The starting values pass the dialog's own checks: 10 lies in 1 to 100, "pump" has 4 of at most
  // 8 characters, and 0.5 lies in 0 to 1.
  int m_count = 10;
  CString m_name = "pump";
  int m_mode = 1;
  int m_enabled = 0;
  int m_speed = 0;
  double m_ratio = 0.5;
  // An index of -1 means no item is selected.
  int m_item = -1;
  int m_modeChanges = 0;
  int m_enabledClicks = 0;
  CComboBox m_modeBox;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnModeChange() { ++m_modeChanges; }
  void OnEnabled() { ++m_enabledClicks; }
  DECLARE_MESSAGE_MAP()
};
