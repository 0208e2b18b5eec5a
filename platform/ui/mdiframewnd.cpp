/*
 * Runs a multiple-document main window on a QMdiArea, with each child frame's widget held in a
 * QMdiSubWindow. MDIGetActive leads from Qt's active sub-window back to the child frame, and the
 * active document, command routing and the menu all rest on it. The main frame must have made its
 * area before a child's LoadFrame runs. Children call back into OnUpdateFrameMenu when they are
 * activated or destroyed, and that method swaps the actions in the frame's one menu bar.
 */
#include "platform/ui/mdiframewnd.h"

#include <algorithm>

#include <QMainWindow>
#include <QStyle>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/ui/cmdids.h"
#include "platform/ui/doctemplate.h"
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
  // The area is also the connection's context, so the connection ends with it.
  QObject::connect(m_area, &QMdiArea::subWindowActivated, m_area, [this] { OnUpdateFrameMenu(); });
  return TRUE;
}

// Compares menu bars, not children, so switching between two children that share a menu changes
// nothing. On the first call m_shownMenu is null: the frame's items are saved, and put straight
// back if its own menu is the one wanted.
void CMDIFrameWnd::OnUpdateFrameMenu() {
  QMenuBar* bar = m_menu.MenuBar();
  if (!bar) return;
  CMDIChildWnd* child = MDIGetActive();
  CMenu* wanted = child && child->GetSharedMenu() ? child->GetSharedMenu() : &m_menu;
  QMenuBar* source = wanted->MenuBar();
  if (!source || source == m_shownMenu) return;
  // The frame's bar stays in the window (Qt deletes a replaced bar); only
  // its items change. A document menu's items keep their own owners.
  if (m_shownMenu == bar || !m_shownMenu) m_ownItems = bar->actions();
  // removeAction only detaches an item without deleting it, so saved items can be added again
  // later.
  for (QAction* item : bar->actions()) bar->removeAction(item);
  bar->addActions(source == bar ? m_ownItems : source->actions());
  // Its items' update handlers run through this frame (once per menu); what
  // the user picks arrives through the frame's bar, which shows the items.
  if (source != bar && !source->property("hmiRouted").toBool()) {
    // Routing twice would connect the signals again and run the handlers twice, so the mark is
    // kept on the menu bar, which several children may share.
    wanted->RouteCommandsTo(this);
    source->setProperty("hmiRouted", true);
  }
  m_shownMenu = source;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  if (!m_area) return nullptr;
  QMdiSubWindow* sub = m_area->activeSubWindow();
  if (!sub) {
    // Offscreen and before the first activation Qt has no active window yet.
    auto list = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The activation history puts the most recently active window last.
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
  // The frame sees only what the child leaves unhandled, so a child's handler wins over the
  // frame's for the same command.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pResult);
}

namespace hmi::ui {
QRect CascadedChildPlace(QSize client, int index, int captionHeight) {
  // Three quarters of the client area, each new child one caption further
  // down and right, starting over at the corner before it would leave it.
  const QSize size(std::max(client.width() * 3 / 4, 160), std::max(client.height() * 3 / 4, 120));
  // With an 800 x 600 client and a caption of 20, the size is 600 x 450, the step 24 and the room
  // min(200, 150) = 150. That gives 150 / 24 + 1 = 7 places at offsets 0 to 144, and index 7 is
  // back at 0.
  const int step = std::max(captionHeight, 8) + 4;
  const int room = std::min(client.width() - size.width(), client.height() - size.height());
  // A client smaller than the minimum size makes the room negative; keeping at least one place
  // stops the modulo below from dividing by zero and puts the child at the corner.
  const int places = std::max(room / step + 1, 1);
  const int offset = (index % places) * step;
  return QRect(QPoint(offset, offset), size);
}
}  // namespace hmi::ui

// Fails before making a window when there is no MDI frame or its area does not exist yet. Without
// a template in the context the shared menu stays null, so the frame's own menu shows for this
// child.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD, CWnd* pParentWnd, CCreateContext* pContext) {
  m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!m_pMDIFrame || !m_pMDIFrame->MdiArea()) return FALSE;
  m_nIDHelp = nIDResource;
  if (pContext && pContext->m_pNewDocTemplate) m_pMenuShared = pContext->m_pNewDocTemplate->GetSharedMenu();
  CString title = hmi::ui::FindString(nIDResource);
  int newline = title.Find('\n');
  m_strTitle = newline >= 0 ? title.Left(newline) : title;
  auto* client = new QWidget;
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  AdoptWidget(client, WS_CHILD, nIDResource, false);
  QMdiArea* area = m_pMDIFrame->MdiArea();
  // Counted before the new child joins, so the first one gets index 0.
  const int existing = int(area->subWindowList().size());
  QMdiSubWindow* sub = area->addSubWindow(client);
  QRect place = hmi::ui::CascadedChildPlace(area->viewport()->size(), existing,
                                             sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
  sub->setGeometry(place);
  CREATESTRUCT cs{pContext, place.height(), place.width(), place.y(), place.x(), WS_CHILD, m_strTitle};
  // The child already sits in the area here, so a refusal by either step has to destroy it again.
  if (OnCreate(&cs) == -1 || !OnCreateClient(&cs, pContext)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CMDIChildWnd::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (!m_pMDIFrame || !m_pMDIFrame->MdiArea()) return;
  // The sub-window goes with its child, so it is never found active again.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(m_widget->parentWidget())) {
    m_pMDIFrame->MdiArea()->removeSubWindow(sub);
    // The sub-window still holds m_widget as its child, so deleting it at once would take the
    // widget away in the middle of its own destruction.
    sub->deleteLater();
  }
  m_pMDIFrame->OnUpdateFrameMenu();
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
  // Activating a sub-window that is already active emits no signal, so the menu is brought up to
  // date directly.
  m_pMDIFrame->OnUpdateFrameMenu();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  CString title = bAddToTitle && doc ? doc->GetShownTitle() : m_strTitle;
  if (m_widget) m_widget->setWindowTitle(hmi::ui::ToQt(title));
}
