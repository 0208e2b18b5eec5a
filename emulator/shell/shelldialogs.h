// The emulator's small dialogs: About, the borderless "Wait For Close"
// notice of the close sequence, and the System Resource monitor of the
// kernel's memory pools, timers and queues.
#pragma once

#include <array>
#include <string>

#include "platform/ui/dialog.h"

namespace hmi::shell {

class COrvixAboutDialog : public CDialog {
 public:
  explicit COrvixAboutDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  char m_caption[30] = "About Orvix";   // 29 characters and the zero
};

class CWaitCloseDialog : public CDialog {
 public:
  explicit CWaitCloseDialog(CWnd* parent);
  // Shown modeless, centred over the parent, without a caption.
  BOOL Open();
};

// The twelve figures "used/size" in the order of the dialog's fields.
std::array<std::string, 16> SystemResourceTexts();

class CSystemResourceDialog : public CDialog {
 public:
  CSystemResourceDialog();
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }
  void OnClose() override { Close(); }
  // Writes the figures (under the kernel lock).
  void Refresh();
  // Clears the open flag, stops the timer and ends the window.
  void Close();
  BOOL m_bOpen = FALSE;
};

}  // namespace hmi::shell
