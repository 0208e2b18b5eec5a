// A frame: the top-level window with menu bar, tool bars, status bar and the
// view. Commands go to the active view (and its document) first, then to the
// frame, then to the application.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/cmdids.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"

class QMainWindow;
class CControlBar;
class CDocTemplate;
class CDocument;
class CView;

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)

 public:
  static const RECT rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, UINT nIDMenu = 0,
              CCreateContext* pContext = nullptr);
  // Title from the string table, menu and accelerators of the same id.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                         CCreateContext* pContext = nullptr);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CView* CreateView(CCreateContext* pContext, UINT nID = AfxIdwPaneFirst());

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  CMenu* GetMenu() { return m_menu.MenuBar() ? &m_menu : nullptr; }
  void SetMessageText(LPCTSTR lpszText);
  CWnd* GetMessageBar() const;
  virtual void RecalcLayout() {}
  // Tool bars and status panes ask their update handlers (the idle pass).
  void UpdateControlBars();
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  const std::vector<CControlBar*>& ControlBars() const { return m_bars; }

  // Docking: the edges the user may drag bars to (CBRS_ALIGN_...), and
  // where bars are. Without nDockBarID a bar docks at the edge its style
  // names; each bar docked at an edge starts a row of its own.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockStyle() const { return m_dwDockStyle; }
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  // A tool bar the user showed or hid through the bars' right-click menu
  // (already done); a frame that saves its bars' state writes it here.
  virtual void OnBarShownFromMenu(CControlBar* /*pBar*/, BOOL /*bShown*/) {}
  // The first bar with that id.
  CControlBar* GetControlBar(UINT nID) const;
  // Each bar's edge (or floating place) and visibility, in the profile
  // sections "<lpszProfileName>-Bar<n>", n counting the bars in the order
  // they were made.
  void SaveBarState(LPCTSTR lpszProfileName) const;
  void LoadBarState(LPCTSTR lpszProfileName);
  QMainWindow* MainWindow() const;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;
  void OnClose() override;
  // Each dropped file is opened as a document of the application, in order.
  void OnDropFiles(DropFiles* hDropInfo) override;
  void OnDestroy() override;

  BOOL m_bAutoMenuEnable = TRUE;
  // Context help's pick mode is on (see OnContextHelp).
  BOOL m_bHelpMode = FALSE;
  // Leaves the pick mode without help.
  void ExitHelpMode();

  // The framework's help commands: Help Topics (finder), F1 help and the
  // help index show the help file; context help starts the pick mode, in
  // which the next click on a window of the program shows the help file
  // instead of acting (Escape or the right button leave it).
  void OnHelpFinder();
  void OnHelp();
  void OnHelpIndex();
  void OnContextHelp();

 protected:
  static constexpr UINT AfxIdwPaneFirst() { return 0xE900; }
  // Places the view's widget in the frame's client area.
  virtual void PlaceView(CView* pView);
  // The View menu's bar commands: show or hide the bar of that id.
  BOOL OnBarCheck(UINT nID);
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

  UINT m_nIDHelp = 0;
  CMenu m_menu;
  CString m_strTitle;
  DECLARE_MESSAGE_MAP()

 private:
  friend class CView;
  friend class CScrollView;
  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_bars;
  DWORD m_dwDockStyle = 0;
  std::vector<std::unique_ptr<CView>> m_views;  // the views CreateView made
};
