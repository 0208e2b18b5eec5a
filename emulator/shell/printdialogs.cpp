/*
 * Three dialogs that edit plain members, which the caller sets before the dialog runs and reads
 * afterwards. The print dialog holds a bounded list of candidate windows; Refill shows those the
 * current mode offers, and OnOK turns the selected row back into a window number and record.
 * Switching between picture and table rebuilds that list, so candidates must be added before the
 * dialog opens. The other two dialogs mostly move values between members and controls in
 * DoDataExchange.
 */
#include "emulator/shell/printdialogs.h"

#include <cstdio>

#include "emulator/shell/printids.h"
#include "platform/ui/button.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listbox.h"

namespace hmi::shell {

const char* PrintWindowKindText(INT kind, INT mode) {
  switch (kind) {
    case 1:
      return "Base Window";
    case 2:
    case 9:
    case 10:
      return "Popup Window";
    case 5:
      return "FS Window";
    case 8:
      return mode == 1 ? "Common Window" : nullptr;
    case 12:
      return mode == 1 ? "Alarm Window" : nullptr;
    case 13:
      return mode == 1 ? "Trend Window" : nullptr;
    default:
      return nullptr;
  }
}

BEGIN_MESSAGE_MAP(CPrintWindowDialog, CDialog)
ON_BN_CLICKED(IDC_PW_IMAGE, OnImage)
ON_BN_CLICKED(IDC_PW_TABLE, OnTable)
END_MESSAGE_MAP()

CPrintWindowDialog::CPrintWindowDialog(CWnd* parent) : CDialog(IDD_PRINT_WINDOW, parent) {}

// A candidate beyond the limit is dropped and the count stays the same, so the 33rd call still
// returns 32.
INT CPrintWindowDialog::AddWindowEntry(INT window, const void* record, INT kind, INT width, INT height) {
  if (INT(m_entries.size()) < kPrintWindowEntries) m_entries.push_back({window, record, kind, width, height});
  return INT(m_entries.size());
}

BOOL CPrintWindowDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  Refill();
  if (m_bTableDisabled)
    if (CWnd* table = GetDlgItem(IDC_PW_TABLE)) table->EnableWindow(FALSE);
  return TRUE;
}

// The radio index goes through a local int, and 0 or 1 selects the kinds Refill offers.
void CPrintWindowDialog::DoDataExchange(CDataExchange* pDX) {
  int mode = m_nMode;
  DDX_Radio(pDX, IDC_PW_IMAGE, mode);
  m_nMode = mode;
  DDX_Check(pDX, IDC_PW_ALARM_TEXT, m_bAlarmText);
}

// A row's item data is the index into m_entries, because skipped kinds make the two numberings
// differ. With kinds 1, 8 and 2 in mode 0, rows 0 and 1 carry 0 and 2.
void CPrintWindowDialog::Refill() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PW_LIST));
  if (!list) return;
  list->ResetContent();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const PrintWindowEntry& e = m_entries[i];
    const char* kind = PrintWindowKindText(e.kind, m_nMode);
    if (!kind) continue;
    char line[96];
    std::snprintf(line, sizeof line, "%s %d (%dx%d)", kind, e.window, e.width, e.height);
    const int at = list->AddString(line);
    if (at >= 0) list->SetItemData(at, DWORD_PTR(i));
  }
  list->SetCurSel(0);
}

void CPrintWindowDialog::OnImage() {
  m_nMode = 0;
  Refill();
}

void CPrintWindowDialog::OnTable() {
  m_nMode = 1;
  Refill();
}

// The choice is cleared first, so OK with no row selected leaves -1 and a null record. It is
// stored before the base class ends the dialog.
void CPrintWindowDialog::OnOK() {
  m_nWindow = -1;
  m_pRecord = nullptr;
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PW_LIST))) {
    const int selected = list->GetCurSel();
    if (selected >= 0) {
      const size_t entry = size_t(list->GetItemData(selected));
      if (entry < m_entries.size()) {
        m_nWindow = m_entries[entry].window;
        m_pRecord = m_entries[entry].record;
      }
    }
  }
  CDialog::OnOK();
}

CEmulatorPageSetupDialog::CEmulatorPageSetupDialog(CWnd* parent) : CDialog(IDD_EMULATOR_PAGE_SETUP, parent) {}

void CEmulatorPageSetupDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_PS_LEFT, m_left);
  DDX_Text(pDX, IDC_PS_TOP, m_top);
  DDX_Text(pDX, IDC_PS_WIDTH, m_width);
  DDX_Text(pDX, IDC_PS_HEIGHT, m_height);
  DDX_Check(pDX, IDC_PS_PAGE, m_page);
  DDX_Check(pDX, IDC_PS_WINDOW, m_window);
  DDX_Check(pDX, IDC_PS_FILE, m_file);
  DDX_Check(pDX, IDC_PS_DATE, m_date);
}

BEGIN_MESSAGE_MAP(CEmulatorSettingDialog, CDialog)
ON_BN_CLICKED(IDC_ES_MODE, OnMode)
END_MESSAGE_MAP()

CEmulatorSettingDialog::CEmulatorSettingDialog(CWnd* parent) : CDialog(IDD_EMULATOR_SETTING, parent) {}

BOOL CEmulatorSettingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* mode = static_cast<CButton*>(GetDlgItem(IDC_ES_MODE))) mode->SetCheck(m_nMode == 1 ? 1 : 0);
  return TRUE;
}

// The click goes straight into the member, so Cancel does not undo it; the caller must take the
// mode over after IDOK.
void CEmulatorSettingDialog::OnMode() {
  if (auto* mode = static_cast<CButton*>(GetDlgItem(IDC_ES_MODE))) m_nMode = mode->GetCheck() ? 1 : 0;
}

// Each flag passes through a local int, since DDX_Check needs an int and the settings store a BYTE
// under a key. When the controls are being filled, the same value is written back.
void CEmulatorSettingDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_ES_MODE, m_nMode);
  for (const EmulatorSettingBox& box : kEmulatorSettingBoxes) {
    int value = m_settings.Get(box.key);
    DDX_Check(pDX, box.id, value);
    m_settings.Set(box.key, BYTE(value));
  }
}

}  // namespace hmi::shell
