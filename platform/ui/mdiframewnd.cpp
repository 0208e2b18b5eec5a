#include "platform/ui/mdiframewnd.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/ui/cmdids.h"
#include "platform/ui/document.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/uitext.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  m_area = new QMdiArea;
  MainWindow()->setCentralWidget(m_area);
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  if (!m_area) return nullptr;
  QMdiSubWindow* sub = m_area->activeSubWindow();
  if (!sub) {
    // Offscreen and before the first activation Qt has no active window yet.
    auto list = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    sub = list.isEmpty() ? nullptr : list.last();
  }
  return sub ? dynamic_cast<CMDIChildWnd*>(FromQWidget(sub->widget())) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (!m_area || !pWndActivate || !pWndActivate->GetQWidget()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(pWndActivate->GetQWidget()->parentWidget())) m_area->setActiveSubWindow(sub);
}

void CMDIFrameWnd::MDICascade() {
  if (m_area) m_area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile() {
  if (m_area) m_area->tileSubWindows();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pResult);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD, CWnd* pParentWnd, CCreateContext* pContext) {
  m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!m_pMDIFrame || !m_pMDIFrame->MdiArea()) return FALSE;
  m_nIDHelp = nIDResource;
  CString title = hmi::ui::FindString(nIDResource);
  int newline = title.Find('\n');
  m_strTitle = newline >= 0 ? title.Left(newline) : title;
  auto* client = new QWidget;
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  AdoptWidget(client, WS_CHILD, nIDResource, false);
  QMdiSubWindow* sub = m_pMDIFrame->MdiArea()->addSubWindow(client);
  sub->resize(320, 240);
  CREATESTRUCT cs{pContext, 240, 320, 0, 0, WS_CHILD, m_strTitle};
  if (OnCreate(&cs) == -1 || !OnCreateClient(&cs, pContext)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CMDIChildWnd::PlaceView(CView* pView) { m_widget->layout()->addWidget(pView->OuterWidget()); }

void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(m_widget->parentWidget())) {
    if (nCmdShow == SW_SHOWMAXIMIZED) sub->showMaximized();
    else sub->show();
  }
  m_widget->show();
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  CString title = bAddToTitle && doc ? doc->GetTitle() : m_strTitle;
  if (m_widget) m_widget->setWindowTitle(hmi::ui::ToQt(title));
}
