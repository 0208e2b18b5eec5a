/*
 * Runs three small dialogs: one that shows a caption, a modeless notice centred on its parent, and
 * a monitor that redraws its figures on a 200 ms timer. For the monitor, SystemResourceTexts
 * collects the texts under the kernel lock and Refresh writes them to the fields by position, so
 * its order and that of kFields must stay the same.
 */
#include "emulator/shell/shelldialogs.h"

#include <QWidget>
#include <cstdio>
#include <mutex>

#include "emulator/comm/plcqueues.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/shell/orvixids.h"

namespace hmi::shell {

namespace {

constexpr UINT_PTR kRefreshTimer = 0;
constexpr UINT kRefreshMs = 200;

std::string UsedOf(long long used, long long size) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld/%lld", used, size);
  return text;
}

std::string PoolText(INT pool) {
  const MemoryPool& p = GetMemoryPool(pool);
  // A pool without a base shows as 0/0; otherwise the figures are the distances from the base to
  // the current position and to the end.
  return UsedOf(p.pbBase ? p.pbCurrent - p.pbBase : 0, p.pbBase ? p.pbEnd - p.pbBase : 0);
}

// Field ids in the order of SystemResourceTexts.
constexpr int kFields[] = {IDC_RES_WINDOW0,      IDC_RES_BASE,          IDC_RES_POPUP1,       IDC_RES_POPUP1 + 1,
                           IDC_RES_POPUP1 + 2,   IDC_RES_POPUP1 + 3,    IDC_RES_POPUP1 + 4,   IDC_RES_POPUP1 + 5,
                           IDC_RES_FAST,         IDC_RES_COMMON,        IDC_RES_SECOND_TIMERS, IDC_RES_FAST_TIMERS,
                           IDC_RES_OBJECT_QUEUE, IDC_RES_PRIORITY_QUEUE, IDC_RES_POLL_QUEUE,  IDC_RES_COMMAND_QUEUE};

}  // namespace

COrvixAboutDialog::COrvixAboutDialog(CWnd* parent) : CDialog(IDD_ORVIX_ABOUT, parent) {}

BOOL COrvixAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption is read here, so a caller must fill m_caption before the dialog opens.
  SetWindowText(m_caption);
  return TRUE;
}

CWaitCloseDialog::CWaitCloseDialog(CWnd* parent) : CDialog(IDD_WAIT_CLOSE, parent) { m_pParentWnd = parent; }

BOOL CWaitCloseDialog::Open() {
  if (!Create(IDD_WAIT_CLOSE, m_pParentWnd)) return FALSE;
  if (QWidget* w = GetQWidget()) {
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_pParentWnd && m_pParentWnd->GetQWidget()) {
      const QRect parent = m_pParentWnd->GetQWidget()->window()->geometry();
      // Half the notice's size is taken from the parent's centre: with the centre at x 499 and a
      // width of 200, the left edge is 399.
      w->move(parent.center() - QPoint(w->width() / 2, w->height() / 2));
    }
  }
  // Changing a window flag hides a Qt widget, so showing has to come after it.
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

std::array<std::string, 16> SystemResourceTexts() {
  std::array<std::string, 16> t;
  // One hold of the lock covers all the figures, and it is released before Refresh touches the
  // controls.
  std::lock_guard lock(KernelLock());
  // These fill t[0] to t[9], matching kFields from IDC_RES_WINDOW0 to IDC_RES_COMMON.
  static const INT kPools[] = {1, 5, 6, 7, 8, 9, 10, 11, 13, 14};
  for (size_t i = 0; i < std::size(kPools); ++i) t[i] = PoolText(kPools[i]);
  // The sizes from here on are written out, so a changed kernel limit must be changed here too.
  t[10] = UsedOf(SecondTimersInUse(), 500);
  t[11] = UsedOf(MsTimersInUse(), 100);
  t[12] = UsedOf(GetObjectQueueCount(), 2000);
  t[13] = UsedOf(GetPriorityQueueCount(), 1000);
  t[14] = UsedOf(PlcRequestQueueCount(), 10);
  t[15] = UsedOf(PlcCommandQueueCount(), 300);
  return t;
}

CSystemResourceDialog::CSystemResourceDialog() : CDialog(IDD_SYSTEM_RESOURCE) {}

BOOL CSystemResourceDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetTimer(kRefreshTimer, kRefreshMs);
  // Fills the fields at once instead of leaving them until the first timer tick.
  Refresh();
  return TRUE;
}

void CSystemResourceDialog::Refresh() {
  const std::array<std::string, 16> texts = SystemResourceTexts();
  for (size_t i = 0; i < texts.size(); ++i) SetDlgItemText(kFields[i], texts[i].c_str());
}

void CSystemResourceDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kRefreshTimer) Refresh();
}

void CSystemResourceDialog::Close() {
  m_bOpen = FALSE;
  KillTimer(kRefreshTimer);
  DestroyWindow();
}

}  // namespace hmi::shell
