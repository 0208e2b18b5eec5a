/*
 * Shows recorded events and drives the blinking outline of the chosen one. A click on Capture sets
 * the two atomic flags that Recording() reads, AddLines fills the list, and a selection goes to
 * m_highlight, which the timer then steps. The closing handlers meet in Close, and EndCapture
 * stops the recording and removes the outline.
 */
#include "emulator/shell/messagemonitor.h"

#include <mutex>

#include "emulator/kernel/kernel.h"
#include "emulator/shell/focusloss.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/viewservices.h"
#include "platform/ui/listbox.h"

namespace hmi::shell {

BEGIN_MESSAGE_MAP(CMessageMonitorDialog, CDialog)
ON_BN_CLICKED(IDC_MESSAGE_CAPTURE, OnCapture)
ON_LBN_SELCHANGE(IDC_MESSAGE_LIST, OnSelectionChange)
END_MESSAGE_MAP()

CMessageMonitorDialog::CMessageMonitorDialog() : CDialog(IDD_MESSAGE_MONITOR) {}

CMessageMonitorDialog::~CMessageMonitorDialog() {
  m_open.store(0);
  m_capture.store(0);
}

BOOL CMessageMonitorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_highlight = ObjectHighlight{};
  m_typeName.clear();
  SetTimer(kMessageMonitorTimer, kMessageMonitorBlinkMs);
  // Leaving it for another window closes it as its close box does.
  WatchFocusLoss(*this, [this] { Close(); });
  return TRUE;
}

// Step may drop the selection, so it is read again afterwards. Item data 131077 is window 2, index
// 5. The type text is written only when it changes, not on each 200 ms tick.
void CMessageMonitorDialog::HighlightStep() {
  m_highlight.Step();
  const INT current = m_highlight.Current();
  if (current == kNoSelection) return;
  std::string name;
  {
    std::lock_guard lock(KernelLock());
    DescribeObjectText(3, current >> 16, current & 0xFFFF, name);
  }
  if (name != m_typeName && GetQWidget()) {
    m_typeName = name;
    SetDlgItemText(IDC_MESSAGE_TYPE, m_typeName.c_str());
  }
}

void CMessageMonitorDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kMessageMonitorTimer) HighlightStep();
}

void CMessageMonitorDialog::OnCapture() {
  // Toggles 0 to 1 and 1 to 0. m_open becomes 1 on either click, so the capture flag alone decides
  // from then on.
  m_capture.store(1 - m_capture.load());
  m_open.store(1);
  m_highlight.Release();
  HighlightStep();
}

void CMessageMonitorDialog::OnSelectionChange() {
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_MESSAGE_LIST));
  if (!list || list->GetCurSel() < 0) return;
  m_highlight.Select(INT(list->GetItemData(list->GetCurSel())));
  HighlightStep();
}

void CMessageMonitorDialog::AddLines(const std::deque<MonitorLine>& lines) {
  if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_MESSAGE_LIST)))
    PrependMonitorLines(*list, lines, kMessageMonitorLines);
}

// May run twice, from Close and from OnDestroy; with no selection left, the second step draws
// nothing.
void CMessageMonitorDialog::EndCapture() {
  m_capture.store(0);
  m_open.store(0);
  m_highlight.Release();
  m_highlight.Step();
}

void CMessageMonitorDialog::Close() {
  // Without a widget there is nothing to close, so a repeated call ends here.
  if (!GetQWidget()) return;
  EndCapture();
  std::lock_guard lock(KernelLock());
  DestroyWindow();
}

void CMessageMonitorDialog::OnDestroy() {
  KillTimer(kMessageMonitorTimer);
  EndCapture();
}

}  // namespace hmi::shell
