// The emulator's view: places the window for the panel and the desktop
// (inside the bezel picture or in a plain window), paints the off-screen
// bitmap, turns the mouse into the panel's touches, writes the pointer's
// window and object into the status panes, offers the emulator's commands in
// the frame menu and a popup menu, owns the monitor dialogs, and buffers PLC
// data changes for the Data Monitors. The close sequence runs when it goes.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/shell/datamonitor.h"
#include "emulator/shell/messagemonitor.h"
#include "emulator/shell/osbview.h"
#include "emulator/shell/plcmonitor.h"
#include "emulator/shell/searchdialog.h"
#include "emulator/shell/shelldialogs.h"
#include "emulator/shell/viewprint.h"
#include "emulator/shell/viewservices.h"
#include "platform/ui/menu.h"

class CCmdUI;
class CPrintInfo;

namespace hmi::shell {

class CAnimDoc;
class CSprite;
class CMainFrame;
class CPrintLayout;

inline constexpr INT kDataMonitorSlots = 10;
inline constexpr UINT_PTR kBytesTimer = 3;
inline constexpr UINT kBytesMs = 1000;

// One item of the popup menu.
struct PopupItem {
  UINT nFlags = 0;
  UINT nId = 0;
  std::string sText;
};

class CAnimView : public COSBView {
  DECLARE_DYNCREATE(CAnimView)

 public:
  CAnimView();
  ~CAnimView() override;
  CAnimDoc* GetAnimDoc() const;
  CMainFrame* GetMainFrame() const;

  void Render(const KernelRect* rect) override;
  // The document's new background: palette and off-screen bitmap, layout,
  // the whole screen again.
  BOOL NewBackground(const CDIB& background);
  void NewSprite(CSprite* sprite);

  void OnInitialUpdate() override;
  // Size, place, style and title of the main window, then the settings.
  void PlaceWindow();
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnDestroy() override;

  // Commands.
  void OnSystemResource();
  void OnUpdateSystemResource(CCmdUI* pCmdUI);
  // Search: 138 on the smaller desktops, 137 with the larger font.
  void OnSearch();
  void OnUpdateSearch(CCmdUI* pCmdUI);
  CSearchDialog& Search() { return m_search; }
  void OnPlcMonitor();
  void OnUpdatePlcMonitor(CCmdUI* pCmdUI);
  CPLCMonitorDialog& PlcMonitor() { return m_plcMonitor; }
  void OnExit();
  void OnAbout();
  // The help file at its index.
  void OnHelp();
  // The Emulator Setting dialog's answer: a changed bezel mode is kept for
  // the next start; the flags are stored, written and applied at once.
  void ApplySettings(BYTE bezelMode, const EmulatorSettings& settings);
  // Emulator Setting: the stored bezel mode and the flags into the dialog;
  // on OK they are applied as above.
  void OnEmulatorSetting();
  // Message 1025 of a closing Data Monitor: frees its slot; answers 1.
  LRESULT OnDataMonitorClosed(WPARAM wParam, LPARAM lParam);
  // A new Data Monitor in the first free slot (none free: nothing).
  void OnDataMonitor();
  void OnMessageMonitor();
  void OnUpdateMessageMonitor(CCmdUI* pCmdUI);
  CMessageMonitorDialog& MessageMonitor() { return m_messageMonitor; }
  CDataMonitorDialog* DataMonitor(INT slot) const;

  // The kernel's data arrival (kernel lock held) and the refresh thread.
  void PostDataChange(const DataChange& change);
  // The refresh thread: the waiting data changes and the message monitor's
  // event lines go to the user-interface thread in one batch each; there the
  // open monitors take them (DeliverMonitorBatches).
  void FlushDataChanges();
  void FlushMonitorLines();
  void DeliverMonitorBatches();
  // The refresh thread: the communication log's lines go the same way to
  // the PLC Monitor's activity list while it captures.
  void FlushCommLog();
  // Whether the three flushes above have anything to take (under the kernel
  // lock), so the refresh thread may sleep while nothing waits.
  bool RefreshDue() const;
  // Whether a monitor is open that shows what the refresh thread delivers
  // (the PLC Monitor, a Data Monitor, the Message Monitor).
  bool MonitorWatching() const;

  // The popup's items for a panel point (menu-bar flag and open monitors
  // decide the fixed part; the objects under the point follow).
  std::vector<PopupItem> PopupItems(CPoint panelPoint);

  // Printing (animviewprint.cpp).
  void OnPrintScreen();
  void OnPrintScreenPreview();
  void OnPrintScreenToFile();
  void OnPrintWindow();
  void OnPrintWindowPreview();
  void OnPrintWindowToFile();
  void OnPageSetup();
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void PrintPicturePage(CPrintLayout& page);
  void PrintTablePage(CPrintLayout& page, INT pageNumber);
  void LoadPrintSettings();
  ViewPrintSettings& PrintSettings() { return m_print; }
  // The picture of the last print job goes from the temporary folder.
  void RemovePrintPicture();

  CPoint ToPanel(CPoint client) const;
  INT ViewMode() const { return m_viewMode; }
  BOOL HasMenuBar() const { return m_menuBar; }
  const EmulatorSettings& Settings() const { return m_settings; }
  CSystemResourceDialog& SystemResource() { return m_systemResource; }
  INT DataMonitorCount() const { return m_dataMonitorCount.load(); }
  const DataChangeRing& DataChanges() const { return m_changes; }

 private:
  void UpdateStatusPanes(CPoint panel);
  bool InBezel(CPoint panel) const;

  using PrintTableRows = std::vector<std::array<std::string, 6>>;
  static PrintTableRows CopyTableRows(INT window);
  void PrintWindowCommand(UINT command);
  void PrintScreenPicture(bool preview);
  void StartPrintJob(bool preview);
  bool NewJobPicture();
  bool WritePicture(const std::string& path, INT window);
  std::string HeaderLine(INT page) const;
  ViewPrintSettings m_print;
  PrintTableRows m_printRows;
  std::string m_printTemp;

  // What the refresh thread hands the user-interface thread: filled under
  // its own lock, one delivery posted while anything waits.
  struct MonitorQueue {
    std::mutex lock;
    CAnimView* view = nullptr;
    std::vector<DataChangeEntry> changes;
    std::deque<MonitorLine> lines;
    std::deque<MonitorLine> activity;
    bool posted = false;
  };
  void PostDelivery();
  // The view of a queue work posted earlier reaches, if it is still there
  // (on the user-interface thread, where views go).
  static CAnimView* ViewOf(const std::weak_ptr<MonitorQueue>& queue);

  DataChangeRing m_changes;
  std::shared_ptr<MonitorQueue> m_queue = std::make_shared<MonitorQueue>();
  CSystemResourceDialog m_systemResource;
  CSearchDialog m_search;
  CMessageMonitorDialog m_messageMonitor;
  CPLCMonitorDialog m_plcMonitor;
  std::unique_ptr<CMenu> m_popup;
  BOOL m_menuBar = FALSE;
  INT m_viewMode = 0;
  std::atomic<INT> m_dataMonitorCount{0};  // read by the kernel thread
  std::array<INT, kDataMonitorSlots> m_dataMonitorSlots{};
  std::array<std::unique_ptr<CDataMonitorDialog>, kDataMonitorSlots> m_dataMonitors;
  // Monitors closed from one of their own handlers, deleted once it returned.
  std::vector<std::unique_ptr<CDataMonitorDialog>> m_closedMonitors;
  EmulatorSettings m_settings;
  CPoint m_lastTouch;
  bool m_bezelDrag = false;
  bool m_closed = false;
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::shell
