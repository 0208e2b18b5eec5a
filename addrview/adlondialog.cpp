/*
 * Runs the address viewer's main dialog. InitInstance shows it modally, and OnInitDialog loads the
 * PLC table before FillList turns it into list rows and combo entries. Each combo entry carries
 * the list row of its PLC as item data. OnSelchangePlc scrolls to that row and saves the selected
 * position, which the next start reads back.
 */
#include "addrview/adlondialog.h"

#include <cstdio>
#include <cstdlib>

#include "formats/plctypefile.h"
#include "platform/base/profile.h"
#include "platform/ui/icon.h"
#include "platform/ui/stringtable.h"

namespace hmi::adlon {

namespace {

// The file is opened by this name in the current directory; the name's case
// does not matter.
constexpr char kPlcTypeFile[] = "PLCTYpe.plb";

struct ColumnSpec {
  const char* title;
  int width;
};
// The array order fixes the column numbers, and FillList writes its cells by those numbers, 0 to
// 5, so both must change together.
constexpr ColumnSpec kColumns[] = {{"PLC/Address Type ID", 135}, {"Bit/Word", 75}, {"Address Type", 100},
                                   {"Addressing Format", 100},   {"Max", 50},      {"Min", 50}};

CString Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddressViewerDialog, CDialog)
  ON_CBN_SELCHANGE(IDC_PLC_COMBO, OnSelchangePlc)
END_MESSAGE_MAP()

CAddressViewerDialog::CAddressViewerDialog(CWnd* pParent)
    : CDialog(IDD, pParent), m_table(std::make_unique<PlcTable>()) {}

CAddressViewerDialog::~CAddressViewerDialog() = default;

BOOL CAddressViewerDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Adlon");
  hmi::ui::AppendSystemMenuItem(*this, IDM_ABOUTBOX, hmi::ui::FindString(IDS_ABOUTBOX));
  hmi::ui::SetProgramIcon(*this, IDR_ADLON_ICON);
  LoadPlcTypeFile();
  m_list.SubclassDlgItem(IDC_ADDRESS_LIST, this);
  BindControl(IDC_PLC_COMBO, m_combo);
  for (int c = 0; c < int(std::size(kColumns)); ++c)
    m_list.InsertColumn(c, kColumns[c].title, LVCFMT_LEFT, kColumns[c].width);
  m_list.SetDrawStyle(TRUE);
  FillList();
  if (m_table->overflow.Any()) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "PLCType.plb holds more than Adlon can show: %d PLC types and %d address types are left out.",
                  m_table->overflow.plcsSkipped, m_table->overflow.rowsSkipped);
    MessageBox(text, "Adlon", MB_OK | MB_ICONWARNING);
  }
  if (m_table->plcCount > 0) {
    char stored[256] = {};
    // A missing key gives the default "0" and an empty value gives length 0, so both select the
    // first entry.
    const DWORD length = GetPrivateProfileString(kSettingsSection, kPlcKey, "0", stored, sizeof stored, kSettingsFile);
    m_combo.SetCurSel(length > 0 ? std::atoi(stored) : 0);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly to scroll to the
    // restored PLC.
    OnSelchangePlc();
  } else {
    m_combo.SetCurSel(m_combo.AddString(kNoFileText));
  }
  return TRUE;
}

void CAddressViewerDialog::LoadPlcTypeFile() {
  *m_table = PlcTable{};
  // The qualifier is needed because the plain name would find this member function. When the load
  // fails the table stays empty, and OnInitDialog takes its plcCount of 0 as the sign to show the
  // notice text.
  hmi::adlon::LoadPlcTypeFile(kPlcTypeFile, *m_table);
}

void CAddressViewerDialog::FillList() {
  for (int p = 0; p < m_table->plcCount; ++p) {
    const PlcEntry& plc = m_table->plcs[size_t(p)];
    const int header = m_list.InsertItem(m_list.GetItemCount(), plc.plcName);
    m_list.SetItemText(header, 1, Format("PLC ID=%d", plc.plcId));
    const int index = m_combo.AddString(plc.plcName);
    // The index returned by AddString keeps name and row paired even if the box sorts its strings.
    // If the first PLC has 3 address types, its header is row 0, its types rows 1 to 3 and the
    // blank row 4, so the second PLC gets 5.
    m_combo.SetItemData(index, DWORD_PTR(header));
    for (int t = 0; t < plc.addressTypeCount; ++t) {
      const AddressTypeEntry& type = plc.types[size_t(t)];
      const int row = m_list.InsertItem(m_list.GetItemCount(), "  ");
      m_list.SetItemText(row, 0, Format("%d", type.record.typeId));
      m_list.SetItemText(row, 1, BitWordText(type).c_str());
      m_list.SetItemText(row, 2, type.displayName);
      m_list.SetItemText(row, 3, FormatText(type).c_str());
      m_list.SetItemText(row, 4, MaxText(type).c_str());
      m_list.SetItemText(row, 5, MinText(type).c_str());
    }
    m_list.InsertItem(m_list.GetItemCount(), "  ");
  }
}

void CAddressViewerDialog::OnSelchangePlc() {
  const int selection = m_combo.GetCurSel();
  // With no PLCs the box holds just the notice text, whose item data was not set to a row.
  if (selection >= 0 && m_table->plcCount > 0) {
    const int row = int(m_combo.GetItemData(selection));
    m_list.EnsureVisible(row, FALSE);
  }
  WritePrivateProfileString(kSettingsSection, kPlcKey, Format("%d", selection), kSettingsFile);
}

void CAddressViewerDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off before
  // comparing.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAdlonAboutDialog about(this);
    about.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

BOOL CAddressViewerApp::InitInstance() {
  CAddressViewerDialog dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // FALSE ends the program here instead of starting a message loop, as the modal dialog has
  // already closed.
  return FALSE;
}

}  // namespace hmi::adlon
