/*
 * Holds what the bars of a frame share: joining and leaving the frame, reporting where they are
 * docked, and passing on commands. JoinFrame sets m_pFrame, on which the dock position, the
 * command route and the destructor's sign-off depend. The helpers at the top translate between
 * dock bar ids, alignment styles and Qt's edge bits. Position and visibility are read from
 * DockWidget, which may be a dock around the bar rather than the bar's own widget.
 */
#include "platform/ui/controlbar.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include "platform/ui/framewnd.h"

namespace hmi::ui {

int EdgeOfDockBar(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return 0;
  }
}

UINT DockBarOfEdge(int edge) {
  switch (edge) {
    case Qt::LeftToolBarArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::TopToolBarArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::BottomToolBarArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return 0;
  }
}

// With several edges set the first test wins: 0x3000 (top and left) gives the top.
UINT DockBarOfAlign(DWORD dwAlign) {
  if (dwAlign & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (dwAlign & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (dwAlign & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (dwAlign & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

// Unlike DockBarOfAlign this keeps each edge: 0x5000 (left and right) gives 1 | 2 = 3.
int EdgesOfAlign(DWORD dwAlign) {
  int edges = 0;
  if (dwAlign & CBRS_ALIGN_LEFT) edges |= Qt::LeftToolBarArea;
  if (dwAlign & CBRS_ALIGN_RIGHT) edges |= Qt::RightToolBarArea;
  if (dwAlign & CBRS_ALIGN_TOP) edges |= Qt::TopToolBarArea;
  if (dwAlign & CBRS_ALIGN_BOTTOM) edges |= Qt::BottomToolBarArea;
  return edges;
}

}  // namespace hmi::ui

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar() {
  if (m_pFrame) m_pFrame->RemoveControlBar(this);
}

DWORD CControlBar::JoinFrame(CWnd* pParentWnd, DWORD dwStyle) {
  // Splits the style in two: 0x50002000 leaves 0x2000 as the bar style and returns 0x50000000 for
  // the window.
  m_dwBarStyle = dwStyle & CBRS_ALL;
  // A parent that is not a frame leaves m_pFrame null; the bar then has no dock position, and its
  // commands go to GetParent.
  m_pFrame = dynamic_cast<CFrameWnd*>(pParentWnd);
  if (m_pFrame) m_pFrame->AddControlBar(this);
  return dwStyle & ~CBRS_ALL;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsFloating() const {
  QWidget* dock = DockWidget();
  // QToolBar and QDockWidget each have their own isFloating, with no common base that declares it,
  // so both types are tried.
  if (auto* bar = qobject_cast<QToolBar*>(dock)) return bar->isFloating();
  if (auto* frame = qobject_cast<QDockWidget*>(dock)) return frame->isFloating();
  return FALSE;
}

BOOL CControlBar::IsVisible() const { return DockWidget() && !DockWidget()->isHidden(); }

UINT CControlBar::GetDockBarID() const {
  QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr;
  if (!window || !DockWidget()) return 0;
  // Tested before the areas, so a floating bar is not reported at an edge.
  if (IsFloating()) return AFX_IDW_DOCKBAR_FLOAT;
  if (auto* bar = qobject_cast<QToolBar*>(DockWidget())) return hmi::ui::DockBarOfEdge(window->toolBarArea(bar));
  if (auto* dock = qobject_cast<QDockWidget*>(DockWidget()))
    return hmi::ui::DockBarOfEdge(window->dockWidgetArea(dock));
  return 0;
}

// Both arguments are ignored; the size is the widget's own hint.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  QWidget* widget = DockWidget();
  if (!widget) return CSize(0, 0);
  QSize size = widget->sizeHint();
  return CSize(size.width(), size.height());
}

BOOL CControlBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  // The bar's own handlers come first; the frame or parent sees only what they leave unhandled.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  CCmdTarget* owner = m_pFrame ? static_cast<CCmdTarget*>(m_pFrame) : GetParent();
  return owner && owner->OnCmdMsg(nID, nCode, pExtra, pResult);
}
