// The emulator's Print Window dialog (which open window to print, as a
// picture or as the table of its objects), its Page Setup dialog (picture
// margins in inches and the header items of a printed page) and the Emulator
// Setting dialog (bezel picture and what the object overlay shows).
#pragma once

#include <vector>

#include "emulator/shell/viewservices.h"
#include "platform/ui/dialog.h"

namespace hmi::shell {

inline constexpr INT kPrintWindowEntries = 32;

struct PrintWindowEntry {
  INT window = 0;
  const void* record = nullptr;
  INT kind = 0;
  INT width = 0;
  INT height = 0;
};

// The list text of a window kind; nullptr when the kind is not offered in
// that mode (common, alarm and trend windows only as tables).
const char* PrintWindowKindText(INT kind, INT mode);

class CPrintWindowDialog : public CDialog {
 public:
  explicit CPrintWindowDialog(CWnd* parent = nullptr);
  // Appends a candidate (at most kPrintWindowEntries); returns the count.
  INT AddWindowEntry(INT window, const void* record, INT kind, INT width, INT height);
  const std::vector<PrintWindowEntry>& Entries() const { return m_entries; }

  INT m_nMode = -1;         // 0 "Image", 1 "Table"
  int m_bAlarmText = 0;
  BOOL m_bTableDisabled = FALSE;
  INT m_nWindow = -1;       // the choice, -1 until OK
  const void* m_pRecord = nullptr;

  void OnImage();
  void OnTable();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  void Refill();
  std::vector<PrintWindowEntry> m_entries;
};

class CEmulatorPageSetupDialog : public CDialog {
 public:
  explicit CEmulatorPageSetupDialog(CWnd* parent = nullptr);
  double m_left = 1.5, m_top = 1.5, m_width = 5.0, m_height = 5.0;
  int m_page = 0, m_window = 1, m_file = 0, m_date = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// The caller fills the bezel mode and the flags before DoModal and takes
// them back after IDOK; every box edits the flag of its own key.
class CEmulatorSettingDialog : public CDialog {
 public:
  explicit CEmulatorSettingDialog(CWnd* parent = nullptr);
  int m_nMode = 1;
  EmulatorSettings m_settings = DefaultEmulatorSettings();

  // Box 103 keeps its state at once.
  void OnMode();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::shell
