/*
 * Runs the frame around the panel view: it builds the two status bars, rotates the boot-ROM notice
 * on a timer and passes palette and desktop changes to the active CAnimView. OnCreate decides
 * whether there are bars at all, and m_barsCreated records that for the pane methods, which do
 * nothing without them. The Init methods give the panes their widths and styles once OnCreate has
 * made the bars.
 */
#include "emulator/shell/mainframe.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/orvixids.h"

namespace hmi::shell {

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
END_MESSAGE_MAP()

namespace {

// Stays 0 in bezel mode and on a 640 x 480 desktop, where OnCreate makes no bars.
INT s_statusBarsHeight = 0;

// Entry i is the width of pane i, so the order here must follow the pane numbers used by
// SetStatusText.
constexpr INT kStatusWidths[kStatusPaneCount] = {65, 55, 70, 68, 90, 40, 40, 40, 40, 60};
constexpr INT kInfoWidths[kInfoPaneCount] = {282, 360, 70, 70};
constexpr UINT kInfoBarId = ID_STATUS_BAR_FIRST + 1;

}  // namespace

INT StatusBarsHeight() { return s_statusBarsHeight; }

const char* BootRomNotice(INT step, bool* popOut) {
  static const char* const kNotices[] = {"*** Old Version Of BootRom ***", "*** If On-Line Simulation Fail ***",
                                         "*** Please Update BootRom ***", "BootRom B1.5 Or Later Required"};
  // The second modulo keeps a negative step in range: -1 gives -1 + 4 = 3, the last notice, and 4
  // gives 0.
  const INT s = ((step % 4) + 4) % 4;
  // Notices 0 to 2 show popped out and 3 shows flat; popOut may be null.
  if (popOut) *popOut = s != 3;
  return kNotices[s];
}

void CMainFrame::OnHelpTopics() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_INDEX);
}

// Answers -1 as soon as the base class or a bar fails, which makes the creation of the window
// fail; m_barsCreated is still FALSE then.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  COrvixApp* app = OrvixApp();
  const bool bezel = app && app->BezelMode();
  // The plain window keeps its size; bezel mode has no caption at all.
  if (QMainWindow* window = MainWindow()) {
    // Qt hides a window whose flags change, so this is done at creation, before InitInstance shows
    // the frame.
    if (bezel) window->setWindowFlag(Qt::FramelessWindowHint, true);
  }
  if (!bezel && !IsDesktop640()) {
    static const UINT kIndicators[kStatusPaneCount] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                                                       ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                                                       ID_SEPARATOR, ID_SEPARATOR};
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_STATUS_BAR_FIRST) ||
        !m_statusBar.SetIndicators(kIndicators, kStatusPaneCount))
      return -1;
    // Takes only the first four entries of the same indicator array.
    if (!m_infoBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kInfoBarId) ||
        !m_infoBar.SetIndicators(kIndicators, kInfoPaneCount))
      return -1;
    for (CStatusBar* bar : {&m_statusBar, &m_infoBar})
      if (QWidget* w = bar->DockWidget()) s_statusBarsHeight += w->sizeHint().height();
    m_barsCreated = TRUE;
  }
  SetTimer(kNoticeTimer, kNoticeMs);
  return 0;
}

// Needs OnCreate to have run. Pane 9, the last, is the one drawn popped out.
void CMainFrame::InitStatusPanes() {
  if (!m_barsCreated) return;
  for (UINT i = 0; i < kStatusPaneCount; ++i)
    m_statusBar.SetPaneInfo(int(i), ID_SEPARATOR, i == 9 ? kPanePopOut : SBPS_NORMAL, kStatusWidths[i]);
}

void CMainFrame::InitInfoPanes() {
  if (!m_barsCreated) return;
  for (UINT i = 0; i < kInfoPaneCount; ++i) m_infoBar.SetPaneInfo(int(i), ID_SEPARATOR, SBPS_NORMAL, kInfoWidths[i]);
}

// FALSE means the text was not shown: no bars, or a pane outside 0 to 9.
BOOL CMainFrame::SetStatusText(INT pane, LPCTSTR text) {
  if (!m_barsCreated || pane < 0 || pane >= INT(kStatusPaneCount)) return FALSE;
  return m_statusBar.SetPaneText(pane, text);
}

void CMainFrame::SetInfoText(INT pane, LPCTSTR text) {
  if (!m_barsCreated || pane < 0 || pane >= INT(kInfoPaneCount)) return;
  m_infoBar.SetPaneText(pane, text);
}

CString CMainFrame::GetStatusText(INT pane) const {
  return m_barsCreated ? m_statusBar.GetPaneText(pane) : CString();
}

CString CMainFrame::GetInfoText(INT pane) const { return m_barsCreated ? m_infoBar.GetPaneText(pane) : CString(); }

// The kernel lock covers only the read of the flag, so the kernel is not held up while the pane is
// redrawn.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kNoticeTimer) return;
  bool update = false;
  {
    std::lock_guard lock(KernelLock());
    update = GetBootRomState().bUpdateNeeded != 0;
  }
  if (!update) return;
  if (m_barsCreated) {
    bool popOut = false;
    const char* notice = BootRomNotice(m_noticeStep, &popOut);
    // The style is set again with each notice because it changes from popped out to normal at step
    // 3 and back at step 0.
    m_infoBar.SetPaneInfo(0, ID_SEPARATOR, popOut ? kPanePopOut : SBPS_NORMAL, kInfoWidths[0]);
    m_infoBar.SetPaneText(0, notice);
  }
  // Advances without bars too; a full round of four notices takes 8 seconds.
  m_noticeStep = (m_noticeStep + 1) % 4;
}

void CMainFrame::OnDestroy() {
  // The view's close sequence runs before the frame goes.
  if (CView* view = GetActiveView()) {
    if (view->IsWindow()) view->DestroyWindow();
  }
  CFrameWnd::OnDestroy();
}

LRESULT CMainFrame::OnPaletteChanged(CWnd* pFocusWnd) {
  if (auto* view = dynamic_cast<CAnimView*>(GetActiveView())) view->OnPaletteChanged(pFocusWnd);
  return 0;
}

BOOL CMainFrame::OnQueryNewPalette() {
  auto* view = dynamic_cast<CAnimView*>(GetActiveView());
  return view ? view->OnQueryNewPalette() : FALSE;
}

void CMainFrame::OnSettingChange() {
  if (auto* view = dynamic_cast<CAnimView*>(GetActiveView())) view->PlaceWindow();
}

}  // namespace hmi::shell
