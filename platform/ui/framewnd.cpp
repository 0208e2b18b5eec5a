/*
 * Builds a top-level frame on a QMainWindow and ties together its views, control bars, menu and
 * commands. LoadFrame looks up the title and accelerators by resource id and goes through Create,
 * which makes the window and then, when a context names a view class, the view. InitialUpdateFrame
 * comes after that: it needs the views to exist, and it picks the active one. The active view then
 * decides which document the title, commands and closing refer to.
 */
#include "platform/ui/framewnd.h"

#include <algorithm>
#include <vector>

#include <QMainWindow>
#include <QStatusBar>

#include "platform/ui/accelerators.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/document.h"
#include "platform/ui/dropfiles.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/uitext.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_COMMAND_EX_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault = {0, 0, 640, 480};

CFrameWnd::CFrameWnd() = default;

// The active pointer is reset before m_views is cleared, so it never refers to a view the list has
// let go. The application's main window pointer is reset too, but only if it is this frame.
CFrameWnd::~CFrameWnd() {
  if (m_bHelpMode) ExitHelpMode();
  m_pViewActive = nullptr;
  m_views.clear();
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

// Null when there is no widget or it is not a QMainWindow, so callers test the result.
QMainWindow* CFrameWnd::MainWindow() const { return qobject_cast<QMainWindow*>(m_widget.data()); }

BOOL CFrameWnd::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nIDMenu, CCreateContext* pContext) {
  auto* window = new QMainWindow(pParentWnd ? pParentWnd->GetQWidget() : nullptr);
  window->resize(rect.right - rect.left, rect.bottom - rect.top);
  // WS_VISIBLE is held back here; InitialUpdateFrame shows the frame once its views are filled.
  AdoptWidget(window, dwStyle & ~WS_VISIBLE, m_nIDHelp, false);
  if (lpszWindowName) {
    m_strTitle = lpszWindowName;
    window->setWindowTitle(hmi::ui::ToQt(lpszWindowName));
  }
  if (nIDMenu && m_menu.LoadMenu(nIDMenu)) {
    window->setMenuBar(m_menu.MenuBar());
    m_menu.RouteCommandsTo(this);
  }
  // The initialiser is positional, height before width and top before left: rectDefault gives 480,
  // 640, 0, 0.
  CREATESTRUCT cs{pContext, int(rect.bottom - rect.top), int(rect.right - rect.left), int(rect.top), int(rect.left),
                  dwStyle, lpszWindowName};
  // A -1 from OnCreate skips OnCreateClient; either failure destroys the window made above.
  if (OnCreate(&cs) == -1 || !OnCreateClient(&cs, pContext)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // Set before Create, which hands this id to AdoptWidget.
  m_nIDHelp = nIDResource;
  // The title is the first part of the string ("Title\nDocName\n...").
  CString title = hmi::ui::FindString(nIDResource);
  int newline = title.Find('\n');
  if (newline >= 0) title = title.Left(newline);
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nIDResource, pContext)) return FALSE;
  if (const hmi::ui::AccelTable* accelerators = hmi::ui::FindAccelerators(nIDResource))
    hmi::ui::InstallAccelerators(*accelerators, *this);
  return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext) != nullptr;
  return TRUE;
}

// Dereferences pContext and its view class without a test; OnCreateClient checks both first. An
// object that is not a CView is deleted here.
CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  m_views.emplace_back(view);
  if (!view->CreateView(this, pContext)) {
    // Takes off the last entry, so it counts on view->CreateView appending no other view to
    // m_views.
    m_views.pop_back();
    return nullptr;
  }
  return view;
}

// The main window takes ownership of its central widget, and placing another one disposes of the
// previous.
void CFrameWnd::PlaceView(CView* pView) {
  if (QMainWindow* window = MainWindow()) window->setCentralWidget(pView->OuterWidget());
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Switched before the notifications, so a handler that asks the frame already finds the new
  // view; the old view hears first.
  m_pViewActive = pViewNew;
  if (!bNotify) return;
  if (old) old->OnActivateView(FALSE, pViewNew, old);
  if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* first = nullptr;
  if (pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
      CView* view = pDoc->GetNextView(pos);
      // A document's views may sit in several frames; each frame initialises only its own.
      if (view->GetParentFrame() != this) continue;
      if (!first) first = view;
      view->OnInitialUpdate();
    }
  }
  if (!GetActiveView() && first) SetActiveView(first);
  OnUpdateFrameTitle(TRUE);
  if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) { ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow); }

// A document shown as "Plan" in a frame titled "Editor" gives "Plan - Editor". m_strTitle itself
// stays unchanged, so repeated calls do not pile up names.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  CString title = m_strTitle;
  if (bAddToTitle && doc && !doc->GetTitle().IsEmpty()) {
    CString withDoc = doc->GetShownTitle();
    withDoc += " - ";
    withDoc += m_strTitle;
    title = withDoc;
  }
  if (m_widget) m_widget->setWindowTitle(hmi::ui::ToQt(title));
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  // Only a bar the frame has: QMainWindow::statusBar() would make one.
  QMainWindow* window = MainWindow();
  if (auto* bar = window ? window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
    bar->showMessage(hmi::ui::ToQt(lpszText));
}

CWnd* CFrameWnd::GetMessageBar() const {
  for (CControlBar* bar : m_bars)
    if (bar->GetDlgCtrlID() == int(AFX_IDW_STATUS_BAR)) return bar;
  return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) { m_bars.push_back(pBar); }

void CFrameWnd::RemoveControlBar(CControlBar* pBar) { m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end()); }

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  // Setting each bar's own style again lets bars added earlier go through EnableDocking with the
  // frame's new m_dwDockStyle in place.
  for (CControlBar* bar : m_bars) bar->EnableDocking(bar->GetEnabledDocking());
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  if (pBar) pBar->DockAt(nDockBarID);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD) {
  if (pBar) pBar->FloatAt(point);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (pBar && pBar->DockWidget()) pBar->DockWidget()->setVisible(bShow != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
  for (CControlBar* bar : m_bars)
    if (UINT(bar->GetDlgCtrlID()) == nID) return bar;
  return nullptr;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  // A frame without the bar (an MDI child) leaves the command to the frame that has it.
  CControlBar* bar = GetControlBar(nID);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return TRUE;
}

// Follows OnBarCheck: a frame without the bar passes the update on, so the check mark comes from
// wherever the command would be handled.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  if (CControlBar* bar = GetControlBar(pCmdUI->m_nID)) pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
  else pCmdUI->ContinueRouting();
}

void CFrameWnd::UpdateControlBars() {
  for (CControlBar* bar : m_bars) bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
}

// The active view comes first, then the frame, then the application; the first to take the command
// ends the routing.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CFrameWnd::OnDropFiles(DropFiles* hDropInfo) {
  CWinApp* app = AfxGetApp();
  const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count && app; ++i) {
    CString name;
    // The length leaves out the terminator: a 7-character name needs a buffer of 8.
    const UINT length = DragQueryFile(hDropInfo, i, nullptr, 0);
    std::vector<char> buffer(length + 1);
    DragQueryFile(hDropInfo, i, buffer.data(), length + 1);
    app->OpenDocumentFile(buffer.data());
  }
  DragFinish(hDropInfo);
}

// For the main frame the save question comes before anything is closed, so a refusal leaves all as
// it was. Another frame with a document leaves the closing to OnCloseDocument and destroys itself
// only when it has none.
void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    DestroyWindow();
    app->Quit();
    return;
  }
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->SaveModified()) return;
  if (doc) doc->OnCloseDocument();
  else DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // No notification, so no view gets OnActivateView while the window is going away.
  if (m_pViewActive) SetActiveView(nullptr, FALSE);
}
