/*
 * Connects the emulator's window to its kernel, in both directions. Mouse input is converted to
 * panel coordinates and handed to the kernel's touch intake under the kernel lock. Data changes,
 * event lines and PLC activity travel back: the flush methods append them to a shared queue under
 * its own lock, and one posted call moves them into the open monitor dialogs on the GUI thread.
 * Posted calls hold that queue weakly and find the view through it, so they do nothing once the
 * view is gone. Window placement follows the first update, and destruction closes the dialogs
 * before the document.
 */
#include "emulator/shell/animview.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "emulator/comm/panellink.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/shell/animdoc.h"
#include "emulator/shell/commlog.h"
#include "emulator/shell/emulatorswitches.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/orvixapp.h"
#include "emulator/shell/orvixids.h"
#include "emulator/shell/printdialogs.h"
#include "emulator/shell/screenroad.h"
#include "emulator/shell/sprite.h"
#include "emulator/shell/viewlayout.h"
#include "platform/base/paths.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/guithread.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uitext.h"

namespace hmi::shell {

// In the map below, dialogs that can be open only once pair their command with an update handler
// that greys the menu item. Data Monitor has none, because several may be open together.
IMPLEMENT_DYNCREATE(CAnimView, COSBView)

BEGIN_MESSAGE_MAP(CAnimView, COSBView)
ON_COMMAND(ID_SYSTEM_RESOURCE, OnSystemResource)
ON_UPDATE_COMMAND_UI(ID_SYSTEM_RESOURCE, OnUpdateSystemResource)
ON_COMMAND(ID_SEARCH, OnSearch)
ON_UPDATE_COMMAND_UI(ID_SEARCH, OnUpdateSearch)
ON_COMMAND(ID_DATA_MONITOR, OnDataMonitor)
ON_COMMAND(ID_MESSAGE_MONITOR, OnMessageMonitor)
ON_UPDATE_COMMAND_UI(ID_MESSAGE_MONITOR, OnUpdateMessageMonitor)
ON_COMMAND(ID_PLC_MONITOR, OnPlcMonitor)
ON_UPDATE_COMMAND_UI(ID_PLC_MONITOR, OnUpdatePlcMonitor)
ON_COMMAND(ID_EMULATOR_EXIT, OnExit)
ON_COMMAND(ID_EMULATOR_ABOUT, OnAbout)
ON_COMMAND(ID_EMULATOR_HELP, OnHelp)
ON_COMMAND(ID_EMULATOR_SETTING, OnEmulatorSetting)
ON_COMMAND(ID_PRINT_SCREEN, OnPrintScreen)
ON_COMMAND(ID_PRINT_SCREEN_PREVIEW, OnPrintScreenPreview)
ON_COMMAND(ID_PRINT_SCREEN_FILE, OnPrintScreenToFile)
ON_COMMAND(ID_PRINT_WINDOW, OnPrintWindow)
ON_COMMAND(ID_PRINT_WINDOW_PREVIEW, OnPrintWindowPreview)
ON_COMMAND(ID_PRINT_WINDOW_FILE, OnPrintWindowToFile)
ON_COMMAND(ID_PAGE_SETUP, OnPageSetup)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

namespace {

// Index of the system parameter byte that must be 1 for the popup menu to offer the Message
// Monitor.
constexpr DWORD kParamMessageMonitor = 92;

}  // namespace

// The queue's back pointer is how posted calls reach the view; it stays set until the destructor
// clears it.
CAnimView::CAnimView() : m_settings(DefaultEmulatorSettings()) { m_queue->view = this; }

// The back pointer is cleared first and under the queue's lock, so a posted call that runs later
// gets null from ViewOf. The document is told last, so that it drops its own pointer to the view.
CAnimView::~CAnimView() {
  {
    std::lock_guard lock(m_queue->lock);
    m_queue->view = nullptr;
  }
  RemovePrintPicture();
  if (CAnimDoc* doc = GetAnimDoc()) doc->DetachView(this);
}

// An empty name means there is no picture to remove. The name is cleared along with the file, so
// calling this again does nothing.
void CAnimView::RemovePrintPicture() {
  if (m_printTemp.empty()) return;
  std::remove(m_printTemp.c_str());
  m_printTemp.clear();
}

CAnimDoc* CAnimView::GetAnimDoc() const { return dynamic_cast<CAnimDoc*>(m_pDocument); }

CMainFrame* CAnimView::GetMainFrame() const { return dynamic_cast<CMainFrame*>(GetParentFrame()); }

void CAnimView::Render(const KernelRect* rect) {
  if (CAnimDoc* doc = GetAnimDoc()) doc->Screen().Render(rect);
}

// When Create fails, the colours are left unmapped and nothing is drawn. The road's lock covers
// only the colour mapping and is released before Render and Draw run.
BOOL CAnimView::NewBackground(const CDIB& background) {
  if (!Create(background)) return FALSE;
  if (m_road) {
    std::lock_guard lock(m_road->Lock());
    m_road->Bitmap().MapColors(m_palette.get());
  }
  Render(nullptr);
  Draw(nullptr);
  return TRUE;
}

// A null sprite, or a view that has no palette yet, skips the colour mapping but still gets the
// full redraw.
void CAnimView::NewSprite(CSprite* sprite) {
  if (m_palette && sprite) sprite->MapColors(m_palette.get());
  Render(nullptr);
  Draw(nullptr);
}

CPoint CAnimView::ToPanel(CPoint client) const {
  return PanelPoint(client, m_placement.bBezel, m_placement.nScreenClass, m_placement.ptBezel);
}

// The right and bottom edges are exclusive: on a screen 320 wide, x = 319 is inside and x = 320 is
// bezel. Without a road both sizes are 0, so every point counts as bezel.
bool CAnimView::InBezel(CPoint p) const {
  const INT w = m_road ? m_road->Bitmap().GetWidth() : 0;
  const INT h = m_road ? m_road->Bitmap().GetHeight() : 0;
  return p.x < 0 || p.x >= w || p.y < 0 || p.y >= h;
}

// ---- Placement ------------------------------------------------------------------

void CAnimView::OnInitialUpdate() {
  COSBView::OnInitialUpdate();
  PlaceWindow();
}

// Chooses between three layouts: the bezel picture, a 640 by 480 desktop filled completely, and
// the plain window with a menu bar. The first two run without menu bar and window frame.
void CAnimView::PlaceWindow() {
  CAnimDoc* doc = GetAnimDoc();
  COrvixApp* app = OrvixApp();
  const CSize desktop = DesktopSize();
  const bool desktop640 = desktop.cx == 640 && desktop.cy == 480;
  // This must come before BezelMode() is read below; it makes a 640 by 480 desktop take the second
  // layout even when a bezel picture is loaded.
  if (desktop640 && app) app->SetBezelMode(0);
  // Zeroed so that without a picture BezelOffsets gets a size of 0 by 0 rather than stray values.
  BITMAP picture{};
  if (m_bezel.GetSafeHandle()) m_bezel.GetBitmap(&picture);
  const INT width = m_road ? m_road->Bitmap().GetWidth() : 0;
  const INT height = m_road ? m_road->Bitmap().GetHeight() : 0;
  const std::optional<CPoint> bezelAt = BezelOffsets(picture.bmWidth, picture.bmHeight, width, height);
  // All conditions must hold; a picture for which BezelOffsets gives no position falls back to one
  // of the layouts without bezel.
  const bool bezel = app && app->BezelMode() && m_bezel.GetSafeHandle() && bezelAt;

  ScreenPlacement placement;
  placement.bBezel = bezel;
  placement.nScreenClass = ScreenClassOf(width, height);
  CFrameWnd* frame = GetParentFrame();
  QMainWindow* window = frame ? frame->MainWindow() : nullptr;
  QWidget* view = GetQWidget();
  CSize client(kPlainClientWidth, kPlainClientHeight);
  if (bezel) {
    m_viewMode = 0;
    m_menuBar = FALSE;
    placement.ptBezel = *bezelAt;
    client = CSize(picture.bmWidth, picture.bmHeight);
    if (window) window->setWindowTitle(QString::fromLatin1(LPCTSTR(OrvixString(IDS_ORVIX_TITLE))));
  } else if (desktop640) {
    m_viewMode = 0;
    m_menuBar = FALSE;
    client = CSize(640, 480);
  } else {
    m_viewMode = ViewModeOf(false, desktop.cx, desktop.cy);
    m_menuBar = TRUE;
  }
  SetPlacement(placement);
  if (window) {
    if (!m_menuBar && window->menuBar()) window->menuBar()->hide();
    window->setWindowFlag(Qt::FramelessWindowHint, !m_menuBar);
    // The view's size is fixed before the frame is measured, because the size hints used below are
    // worked out from the widgets inside it.
    if (view) view->setFixedSize(client.cx, client.cy);
    window->adjustSize();
    // As wide as the panel: the status panes give way rather than widen it.
    window->setFixedSize(window->minimumSizeHint().width(), window->sizeHint().height());
    if (desktop640) {
      window->move(0, 0);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      // Centres the window on the primary screen. On 1920 by 1080, Qt's centre is (959, 539), so
      // an 800 by 600 window goes to (559, 239).
      window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    // The bezel layout already received its shorter title above.
    if (!bezel && doc) {
      const CString title = OrvixString(IDS_ORVIX_TITLE);
      // The object file is named as the file system spells it.
      window->setWindowTitle(hmi::ui::ToQt(PlainWindowTitle(LPCTSTR(title), hmi::PathInText(doc->Switches().szPath).c_str(),
                                                            doc->Switches().nPortIndex, doc->LinkMode())
                                               .c_str()));
    }
  }
  // Replaces the defaults set by the constructor with the stored settings, which are then handed
  // to the kernel's overlay under the kernel lock.
  m_settings = ReadEmulatorSettings();
  LoadPrintSettings();
  {
    std::lock_guard lock(KernelLock());
    ApplyOverlaySettings(m_settings);
  }
  SetTimer(kBytesTimer, kBytesMs);
  Invalidate(FALSE);
}

// ---- Touch ---------------------------------------------------------------------

void CAnimView::OnLButtonDown(UINT, CPoint point) {
  const CPoint p = ToPanel(point);
  // A press on the bezel starts dragging the window, yet it still goes to the touch intake below
  // with its point outside the screen.
  if (m_placement.bBezel && InBezel(p)) m_bezelDrag = true;
  // Kept for two uses: the release is reported at this point, and a bezel drag measures its
  // distance from it.
  m_lastTouch = p;
  // With the mouse captured, the release arrives even when the pointer has left the window;
  // otherwise the kernel could be left with a touch still pressed.
  SetCapture();
  std::lock_guard lock(KernelLock());
  // The first argument is the kind of touch: 0 for a press, 1 for a release, 2 for a move. Intake,
  // pressed flag and scan share one hold of the lock, so no other holder sees them half done.
  TouchIntake(0, p.x, p.y);
  SetTouchPressed(1);
  KernelScan();
}

void CAnimView::OnLButtonUp(UINT, CPoint) {
  if (m_placement.bBezel) m_bezelDrag = false;
  ReleaseCapture();
  std::lock_guard lock(KernelLock());
  // The release counts where the press was.
  TouchIntake(1, m_lastTouch.x, m_lastTouch.y);
  SetTouchPressed(0);
  KernelScan();
}

// Under Windows message rules the second press of a quick pair arrives as a double click instead
// of a button-down, so it is passed on as a press here.
void CAnimView::OnLButtonDblClk(UINT, CPoint point) {
  const CPoint p = ToPanel(point);
  std::lock_guard lock(KernelLock());
  TouchIntake(0, p.x, p.y);
  KernelScan();
}

void CAnimView::OnMouseMove(UINT, CPoint point) {
  const CPoint p = ToPanel(point);
  if (m_placement.bBezel && m_bezelDrag) {
    // The distance is measured from the press and m_lastTouch is not updated, because the
    // coordinates move with the window. Pressed at x = 10 and now at 15, the window shifts by 5
    // and the pointer reads 10 again.
    const INT dx = p.x - m_lastTouch.x;
    const INT dy = p.y - m_lastTouch.y;
    // Jitter of up to two pixels on both axes leaves the window where it is; a distance of 3 on
    // either axis moves it.
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return;
    if (CFrameWnd* frame = GetParentFrame()) {
      CRect r;
      frame->GetWindowRect(&r);
      frame->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height());
    }
    return;
  }
  {
    std::lock_guard lock(KernelLock());
    // Moves count only while the touch is pressed, and unlike a press or release they run no scan
    // here.
    if (GetTouchPressed()) {
      INT lx = 0, ly = 0;
      GetLastTouchPoint(&lx, &ly);
      // Drops a move within one pixel of the previous one: after a move at (100, 50), (101, 51) is
      // dropped and (102, 50) goes through. The first move after a press always passes, since the
      // last kind is then not 2.
      const bool sameMove = GetLastTouchKind() == 2 && std::abs(lx - p.x) <= 1 && std::abs(ly - p.y) <= 1;
      if (!sameMove) TouchIntake(2, p.x, p.y);
    }
  }
  // Called after the kernel lock is released, because UpdateStatusPanes takes that lock itself.
  UpdateStatusPanes(p);
}

// The texts are collected under the kernel lock and shown after it is released. Panes not marked
// as set keep their present text.
void CAnimView::UpdateStatusPanes(CPoint p) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || !frame->HasStatusBars()) return;
  PointerPanes panes;
  {
    std::lock_guard lock(KernelLock());
    panes = PointerPaneTexts(p.x, p.y);
  }
  for (size_t i = 0; i < panes.asFirst.size(); ++i)
    if (panes.abSet[i]) frame->SetStatusText(INT(i), panes.asFirst[i].c_str());
  if (panes.bDescriptionSet) frame->SetInfoText(1, panes.sDescription.c_str());
}

// ---- Popup menu -------------------------------------------------------------------

std::vector<PopupItem> CAnimView::PopupItems(CPoint p) {
  std::vector<PopupItem> items;
  auto add = [&items](UINT flags, UINT id = 0, const char* text = "") { items.push_back({flags, id, text}); };
  // With the menu bar hidden, the popup has to offer the general commands itself. Dialogs that are
  // already open appear greyed.
  if (!m_menuBar) {
    add(MF_STRING | (m_search.m_bOpen ? MF_GRAYED : 0), ID_SEARCH, "Search");
    add(MF_STRING | (m_plcMonitor.m_open ? MF_GRAYED : 0), ID_PLC_MONITOR, "PLCMonitor");
    add(MF_STRING | (m_systemResource.m_bOpen ? MF_GRAYED : 0), ID_SYSTEM_RESOURCE, "System Resource");
  }
  // Held until the return, as the parameter byte and the whole walk over the objects below read
  // kernel state.
  std::lock_guard lock(KernelLock());
  if (SystemParameterByte(kParamMessageMonitor) == 1)
    add(MF_STRING | (m_messageMonitor.IsOpen() ? MF_GRAYED : 0), ID_MESSAGE_MONITOR, "Message Monitor");
  if (!m_menuBar) {
    add(MF_STRING, ID_DATA_MONITOR, "Data Monitor");
    add(MF_STRING, ID_EMULATOR_SETTING, "Emulator setting");
    add(MF_SEPARATOR);
    add(MF_STRING, ID_PRINT_SCREEN, "Print Screen");
    add(MF_STRING, ID_PRINT_SCREEN_PREVIEW, "Print Screen Preview");
    add(MF_STRING, ID_PRINT_SCREEN_FILE, "Print Screen To File");
    add(MF_SEPARATOR);
    add(MF_STRING, ID_PRINT_WINDOW, "Print Window");
    add(MF_STRING, ID_PRINT_WINDOW_PREVIEW, "Print Window Preview");
    add(MF_STRING, ID_PRINT_WINDOW_FILE, "Print Window To File");
    add(MF_SEPARATOR);
    add(MF_STRING, ID_PAGE_SETUP, "Page Setup");
    add(MF_SEPARATOR);
    add(MF_STRING, ID_EMULATOR_EXIT, "Exit");
    add(MF_SEPARATOR);
    add(MF_STRING, ID_EMULATOR_HELP, "Help");
    add(MF_STRING, ID_EMULATOR_ABOUT, "About...");
  }
  add(MF_SEPARATOR);
  // -1 means no window lies under the point, and the menu then ends with the separator. Otherwise
  // each hit adds one entry, and the start and end calls must stay paired around the loop.
  const INT w = WindowAtPoint(p.x, p.y);
  if (w != -1) {
    StartWindowHitWalk(w);
    INT index = -1, window = -1;
    while (HitTestWindow(w, p.x, p.y, &index, &window)) {
      std::string text;
      DescribeObjectText(0, window, index, text);
      // The text tells the objects apart, but the id is the same for all, so choosing any of them
      // runs OnDataMonitor without telling it which one.
      add(MF_STRING, ID_DATA_MONITOR, text.c_str());
    }
    EndWindowHitWalk(w);
  }
  return items;
}

void CAnimView::OnRButtonDown(UINT, CPoint point) {
  {
    // The lock is released before PopupItems, which takes it again.
    std::lock_guard lock(KernelLock());
    KernelScan();
  }
  // The menu stays in the member while it is being tracked, so another right click in that time
  // runs its scan but opens no second menu.
  if (m_popup) return;
  const std::vector<PopupItem> items = PopupItems(ToPanel(point));
  m_popup = std::make_unique<CMenu>();
  m_popup->CreatePopupMenu();
  for (const PopupItem& item : items) m_popup->AppendMenu(item.nFlags, item.nId, item.sText.c_str());
  CPoint screen = point;
  ClientToScreen(&screen);
  m_popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  m_popup.reset();
}

// ---- Timer, commands, settings ------------------------------------------------------

void CAnimView::OnTimer(UINT_PTR nIDEvent) {
  // Other timers are ignored, and the byte count is left untaken while printing is under way.
  if (nIDEvent != kBytesTimer || m_print.printing) return;
  CAnimDoc* doc = GetAnimDoc();
  DWORD bytes = 0;
  {
    std::lock_guard lock(KernelLock());
    // Without a document or port object the count stays 0 and the pane reads "Bytes:0".
    if (doc && doc->CommObject()) bytes = doc->CommObject()->TakeReceivedByteCount();
  }
  if (CMainFrame* frame = GetMainFrame()) {
    char text[32];
    std::snprintf(text, sizeof text, "Bytes:%u", bytes);
    frame->SetStatusText(0, text);
  }
}

void CAnimView::OnSystemResource() {
  if (m_systemResource.m_bOpen) return;
  if (!m_systemResource.Create(IDD_SYSTEM_RESOURCE, this)) return;
  // Set only after Create succeeded, so a failed attempt leaves the command available.
  m_systemResource.m_bOpen = TRUE;
  m_systemResource.ShowWindow(SW_SHOW);
}

void CAnimView::OnUpdateSystemResource(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_systemResource.m_bOpen); }

void CAnimView::OnSearch() {
  if (m_search.m_bOpen) return;
  // The view mode was chosen by PlaceWindow from the desktop size; mode 2 gets the large template.
  if (!m_search.Create(m_viewMode == 2 ? IDD_SEARCH_LARGE : IDD_SEARCH, this)) return;
  m_search.m_bOpen = TRUE;
  m_search.ShowWindow(SW_SHOW);
}

void CAnimView::OnUpdateSearch(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_search.m_bOpen); }

void CAnimView::OnPlcMonitor() {
  if (m_plcMonitor.m_open) return;
  {
    // Lines an earlier capture left waiting are not this monitor's.
    std::lock_guard lock(m_queue->lock);
    m_queue->activity.clear();
  }
  if (!m_plcMonitor.Create(IDD_PLC_MONITOR, this)) return;
  m_plcMonitor.m_open = true;
  m_plcMonitor.ShowWindow(SW_SHOW);
}

void CAnimView::OnUpdatePlcMonitor(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_plcMonitor.m_open); }

void CAnimView::OnExit() {
  // Posted rather than called directly, so that this handler has returned before the main window
  // starts to close.
  hmi::ui::PostToGuiThread([] {
    if (CWnd* main = AfxGetMainWnd()) main->OnClose();
  });
}

void CAnimView::OnAbout() {
  if (COrvixApp* app = OrvixApp()) app->OnAppAbout();
}

void CAnimView::OnHelp() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_INDEX);
}

// Overlay settings take effect at once, but the bezel mode is only stored for the next start. The
// message therefore compares against the mode of this run, and it shows before the kernel lock is
// taken so that an open box does not hold up the kernel.
void CAnimView::ApplySettings(BYTE bezelMode, const EmulatorSettings& settings) {
  COrvixApp* app = OrvixApp();
  const BYTE running = app ? app->BezelMode() : 0;
  if (bezelMode != running) AfxMessageBox("Restart  for new setting", MB_OK);
  m_settings = settings;
  WriteEmulatorSettings(bezelMode, m_settings);
  std::lock_guard lock(KernelLock());
  ApplyOverlaySettings(m_settings);
  RedrawAllWindows();
}

void CAnimView::OnEmulatorSetting() {
  CEmulatorSettingDialog dialog(this);
  // The stored mode, not this run's: a run without the bezel picture keeps
  // the user's choice for the next start.
  dialog.m_nMode = BezelModeOfSetting(ReadSetting(kEmulatorSection, "MODE", "1").c_str());
  dialog.m_settings = m_settings;
  if (dialog.DoModal() != IDOK) return;
  ApplySettings(BYTE(dialog.m_nMode ? 1 : 0), dialog.m_settings);
}

// Returns null when the queue is gone or its view was cleared. The lock ends with the return, so
// the pointer is only good while the view cannot be destroyed meanwhile; the callers here are
// calls posted to the GUI thread.
CAnimView* CAnimView::ViewOf(const std::weak_ptr<MonitorQueue>& queue) {
  const std::shared_ptr<MonitorQueue> q = queue.lock();
  if (!q) return nullptr;
  std::lock_guard lock(q->lock);
  return q->view;
}

LRESULT CAnimView::OnDataMonitorClosed(WPARAM wParam, LPARAM lParam) {
  // A notice with a bad slot number, or a second one for the same slot, is ignored, so the count
  // drops once per monitor.
  if (wParam == 0 && lParam >= 0 && lParam < kDataMonitorSlots && m_dataMonitorSlots[size_t(lParam)]) {
    m_dataMonitorSlots[size_t(lParam)] = 0;
    --m_dataMonitorCount;
    // The monitor is still in its own handler: it goes once that returned.
    if (m_dataMonitors[size_t(lParam)]) {
      m_closedMonitors.push_back(std::move(m_dataMonitors[size_t(lParam)]));
      hmi::ui::PostToGuiThread([queue = std::weak_ptr<MonitorQueue>(m_queue)] {
        if (CAnimView* view = ViewOf(queue)) view->m_closedMonitors.clear();
      });
    }
  }
  return 1;
}

void CAnimView::OnDataMonitor() {
  // Takes the lowest free slot: with 0 and 2 in use the new monitor gets 1. When all are taken the
  // command does nothing.
  INT slot = 0;
  while (slot < kDataMonitorSlots && m_dataMonitorSlots[size_t(slot)]) ++slot;
  if (slot >= kDataMonitorSlots) return;
  auto monitor = std::make_unique<CDataMonitorDialog>();
  if (!monitor->Create(IDD_DATA_MONITOR, this)) return;
  monitor->SetSlot(slot);
  // The callback holds a plain pointer to the view, which is why OnDestroy removes it before the
  // monitors are deleted.
  monitor->SetOwnerNotify([this](UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDataMonitorClosedMessage) OnDataMonitorClosed(wParam, lParam);
  });
  monitor->ShowWindow(SW_SHOW);
  m_dataMonitors[size_t(slot)] = std::move(monitor);
  m_dataMonitorSlots[size_t(slot)] = 1;
  // Raised last, because PostDataChange starts recording changes as soon as the count is above
  // zero.
  ++m_dataMonitorCount;
}

CDataMonitorDialog* CAnimView::DataMonitor(INT slot) const {
  if (slot < 0 || slot >= kDataMonitorSlots || !m_dataMonitorSlots[size_t(slot)]) return nullptr;
  return m_dataMonitors[size_t(slot)].get();
}

void CAnimView::OnMessageMonitor() {
  // The widget is tested as well as the flag, so a dialog that is closed but still has its widget
  // is not created again.
  if (m_messageMonitor.IsOpen() || m_messageMonitor.GetQWidget()) return;
  // What an earlier capture left unread is not this monitor's.
  MonitorListRefresh(nullptr, nullptr);
  {
    std::lock_guard lock(m_queue->lock);
    m_queue->lines.clear();
  }
  if (!m_messageMonitor.Create(IDD_MESSAGE_MONITOR, this)) return;
  // FlushMonitorLines reads the event ring only once this is set.
  m_messageMonitor.SetOpen(true);
  m_messageMonitor.ShowWindow(SW_SHOW);
}

void CAnimView::OnUpdateMessageMonitor(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_messageMonitor.IsOpen()); }

// ---- Data changes and event lines ------------------------------------------------------

void CAnimView::PostDataChange(const DataChange& change) {
  // With every monitor closed the kernel's path costs one compare.
  if (m_dataMonitorCount <= 0) return;
  m_changes.Post(DataChangeRing::FromKernel(change), m_dataMonitorCount.load());
}

namespace {

// Changes the user-interface thread has not taken yet: beyond these the
// newest are dropped, as the view's ring drops them when full.
constexpr size_t kQueuedChangesLimit = size_t(kDataChangeRingSize) * 4;

}  // namespace

void CAnimView::PostDelivery() {
  // Called with the queue's lock held.
  if (m_queue->posted) return;
  // One pending call serves everything queued before it runs: fifty changes added in that time
  // cause a single delivery.
  m_queue->posted = true;
  hmi::ui::PostToGuiThread([queue = std::weak_ptr<MonitorQueue>(m_queue)] {
    if (CAnimView* view = ViewOf(queue)) view->DeliverMonitorBatches();
  });
}

void CAnimView::FlushDataChanges() {
  m_changes.Flush([this](const DataChangeEntry& entry) {
    std::lock_guard lock(m_queue->lock);
    // Returning without posting is fine, since a queue that holds changes already has a delivery
    // pending.
    if (m_queue->changes.size() >= kQueuedChangesLimit) return;
    m_queue->changes.push_back(entry);
    PostDelivery();
  });
}

void CAnimView::FlushMonitorLines() {
  struct Sink {
    // MonitorListRefresh takes a plain function and a context pointer, so the view travels as the
    // context and is cast back here.
    static void Add(void* context, const char* line, DWORD item) {
      auto* view = static_cast<CAnimView*>(context);
      std::lock_guard lock(view->m_queue->lock);
      QueueMonitorLine(view->m_queue->lines, {line, item}, kMessageMonitorLines);
      view->PostDelivery();
    }
  };
  // The kernel records only for an open monitor: with it closed the ring is
  // left alone, without taking the kernel lock (opening empties it).
  if (m_messageMonitor.IsOpen()) MonitorListRefresh(&Sink::Add, this);
}

void CAnimView::DeliverMonitorBatches() {
  std::vector<DataChangeEntry> changes;
  std::deque<MonitorLine> lines;
  std::deque<MonitorLine> activity;
  {
    std::lock_guard lock(m_queue->lock);
    // Swapping keeps the lock short, and the dialogs are then filled without it. The posted flag
    // is cleared in the same hold, so an entry added afterwards posts a new call and cannot be
    // stranded.
    changes.swap(m_queue->changes);
    lines.swap(m_queue->lines);
    activity.swap(m_queue->activity);
    m_queue->posted = false;
  }
  // Every open Data Monitor gets the same batch; entries whose monitor has closed in the meantime
  // are dropped.
  for (INT i = 0; i < kDataMonitorSlots; ++i)
    if (CDataMonitorDialog* monitor = DataMonitor(i)) monitor->AddDataChanges(changes);
  if (m_messageMonitor.IsOpen() && m_messageMonitor.GetQWidget()) m_messageMonitor.AddLines(lines);
  if (m_plcMonitor.m_open && m_plcMonitor.GetQWidget()) m_plcMonitor.AddActivity(activity);
}

// Event lines count only while the Message Monitor is open. FlushMonitorLines leaves them in the
// ring otherwise, and a refresh would stay due without ever clearing them.
bool CAnimView::RefreshDue() const {
  return GetCommLogState().nCount > 0 || m_changes.Count() > 0 ||
         (m_messageMonitor.IsOpen() && g_stEventRing.nCount > 0);
}

// Covers just the monitors fed through the queue; the Search and System Resource dialogs do not
// count.
bool CAnimView::MonitorWatching() const {
  return m_plcMonitor.m_open.load() || m_dataMonitorCount > 0 || m_messageMonitor.IsOpen();
}

void CAnimView::FlushCommLog() {
  // Lines are made only while the PLC Monitor captures; the log is emptied
  // all the same.
  CommLogFlush([this] { return m_plcMonitor.Captures(); },
               [this](const std::string& line, INT block) {
                 // Taken for each line rather than for the whole flush, so the GUI thread can
                 // collect a batch in between.
                 std::lock_guard lock(m_queue->lock);
                 QueueMonitorLine(m_queue->activity, {line, DWORD(block)}, kPlcMonitorLines);
                 PostDelivery();
               });
}

// ---- Close ---------------------------------------------------------------------------

void CAnimView::OnDestroy() {
  // The close sequence must run once only, so a repeated call ends here.
  if (m_closed) return;
  m_closed = true;
  KillTimer(kBytesTimer);
  if (m_systemResource.m_bOpen) m_systemResource.Close();
  if (m_search.m_bOpen) m_search.Close();
  m_messageMonitor.Close();
  if (m_plcMonitor.m_open) m_plcMonitor.Close();
  // Runs with the timer stopped and the dialogs above closed, so no tick asks for the port object
  // while the document shuts its links. This view serves as parent of the wait notice.
  if (CAnimDoc* doc = GetAnimDoc()) doc->CloseDown(this);
  // The Data Monitors go with the view.
  for (INT i = 0; i < kDataMonitorSlots; ++i) {
    // Without its callback a monitor being destroyed cannot reach OnDataMonitorClosed and alter
    // the slots and the count while they are being reset.
    if (m_dataMonitors[size_t(i)]) m_dataMonitors[size_t(i)]->SetOwnerNotify(nullptr);
    m_dataMonitors[size_t(i)].reset();
    m_dataMonitorSlots[size_t(i)] = 0;
  }
  m_closedMonitors.clear();
  m_dataMonitorCount = 0;
}

}  // namespace hmi::shell
