// The emulator's Search dialog: finds the objects of every window of the
// running project by the PLC addresses they use or by part kind, lists them
// with the last found on top, and outlines the chosen one on the panel,
// bringing its window to the screen first.
#pragma once

#include <string>

#include "emulator/shell/objecthighlight.h"
#include "emulator/shell/sizabledialog.h"

namespace hmi::shell {

inline constexpr char kSearchSection[] = "Search";

class CSearchDialog : public CSizableDialog {
 public:
  explicit CSearchDialog(UINT nIDTemplate = 0);

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // Enter, Esc and the close box all end the dialog the same way: the
  // outline goes from the panel first.
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }
  void OnClose() override { Close(); }
  void Close();

  void OnPlc();
  void OnPart();
  void OnDeviceChange();
  void OnPartChange();
  void OnSearch();
  void OnCopy();
  void OnResultChange();

  // The result lines in list order, each with CR LF (what the clipboard gets).
  std::string ResultText() const;
  const ObjectHighlight& Highlight() const { return m_highlight; }
  INT Mode() const { return m_mode; }

  BOOL m_bOpen = FALSE;

 private:
  void SetMode(INT mode);
  ObjectHighlight m_highlight;
  INT m_mode = 0;
  DECLARE_MESSAGE_MAP()
};

// Brings a chosen object's window to the screen: a minimised pop-up is
// restored through its task button (or the task page is hidden for the
// fast-select window), a window that is not open becomes the base window.
// False when the window still cannot be shown. Kernel lock held.
bool BringWindowToScreen(INT window);

}  // namespace hmi::shell
