// The address viewer's main dialog: every PLC of the PLC type file with all
// its address types in one report list, and a drop-down list of the PLC
// names that scrolls the list to the chosen PLC and remembers the choice in
// Kovani.ini ([Adlon] PLC).
#pragma once

#include <memory>

#include "addrview/adlonids.h"
#include "addrview/plctable.h"
#include "addrview/reportlistctrl.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winapp.h"

namespace hmi::adlon {

inline constexpr char kSettingsFile[] = "Kovani.ini";
inline constexpr char kSettingsSection[] = "Adlon";
inline constexpr char kPlcKey[] = "PLC";
inline constexpr char kNoFileText[] = "Adlon require PLCType.plb file to get PLC information !!!";

class CAddressViewerDialog : public CDialog {
 public:
  enum { IDD = IDD_ADLON };
  explicit CAddressViewerDialog(CWnd* pParent = nullptr);
  ~CAddressViewerDialog() override;

  BOOL OnInitDialog() override;
  // Reads PLCTYpe.plb from the current directory into the table.
  void LoadPlcTypeFile();
  void OnSelchangePlc();
  // System commands: the About item (16) opens the About box.
  void OnSysCommand(UINT nID, LPARAM lParam) override;

  const PlcTable& Table() const { return *m_table; }
  CReportListCtrl& List() { return m_list; }
  CComboBox& Combo() { return m_combo; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  std::unique_ptr<PlcTable> m_table;  // the whole table, made once with the dialog
  CReportListCtrl m_list{4};
  CComboBox m_combo;
};

class CAdlonAboutDialog : public CDialog {
 public:
  enum { IDD = IDD_ADLON_ABOUT };
  explicit CAdlonAboutDialog(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};

class CAddressViewerApp : public CWinApp {
 public:
  CAddressViewerApp() : CWinApp("Adlon") {}
  BOOL InitInstance() override;
};

}  // namespace hmi::adlon
