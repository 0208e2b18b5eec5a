/*
 * Wraps the bar's window in a QDockWidget and remembers one size for each docking state.
 * DockWatcher passes the events of the dock and of the client window on: a resize of the dock goes
 * to RecordSize, a change of state or a show to ApplySize, and a resize of the client to
 * ClientResized. The two size paths work against each other, so m_applying keeps ApplySize from
 * being recorded as a choice of the user. LoadState and SaveState carry the three sizes to and
 * from the application's profile.
 */
#include "platform/ui/sizingcontrolbar.h"

#include <QChildEvent>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>

#include "platform/ui/framewnd.h"
#include "platform/ui/uitext.h"
#include "platform/ui/winapp.h"

namespace hmi::ui {

// Follows the dock and the bar's client area for the bar, whatever the
// bar's own handlers (OnSize ...) do.
class DockWatcher : public QObject {
 public:
  // The watcher is a child of the dock and is destroyed with it, which also ends these
  // connections.
  DockWatcher(CSizingControlBar* bar, QDockWidget* dock) : QObject(dock), m_bar(bar), m_dock(dock) {
    QObject::connect(dock, &QDockWidget::topLevelChanged, this, [this] { m_bar->ApplySize(); });
    QObject::connect(dock, &QDockWidget::dockLocationChanged, this, [this] { m_bar->ApplySize(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_dock) {
      if (event->type() == QEvent::Resize) m_bar->RecordSize();
      if (event->type() == QEvent::Show) m_bar->ApplySize();
    } else if (auto* client = qobject_cast<QWidget*>(watched)) {
      if (event->type() == QEvent::Resize) m_bar->ClientResized(client->width(), client->height());
      // Qt sends ChildAdded while the child may still be under construction and not yet bound to
      // its window object. The queued call runs later from the event loop, when ClientResized can
      // find the child, and is dropped if the watcher has gone.
      if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
        QMetaObject::invokeMethod(this, [this, client] { m_bar->ClientResized(client->width(), client->height()); },
                                  Qt::QueuedConnection);
    }
    // The events are only observed; returning true would keep them from the dock and the client.
    return false;
  }

 private:
  CSizingControlBar* m_bar;
  QDockWidget* m_dock;
};

}  // namespace hmi::ui

namespace {
constexpr int kMaxSide = 32767;

// Loading and saving both take the name from here, so a new format would leave sizes already
// stored unread. Bars with the same id under one profile share a section.
CString StateSection(LPCTSTR lpszProfileName, int id) {
  CString section;
  section.Format("%s-SCBar-%d", lpszProfileName, id);
  return section;
}

// A stored size replaces the current one only when both sides are sensible.
void ReadSize(CWinApp& app, const CString& section, LPCTSTR cxKey, LPCTSTR cyKey, CSize& size) {
  // A missing key reads as -1 and fails the test, so a width of 300 without a height leaves the
  // current size whole.
  int cx = int(app.GetProfileInt(section, cxKey, -1)), cy = int(app.GetProfileInt(section, cyKey, -1));
  if (cx > 0 && cy > 0 && cx <= kMaxSide && cy <= kMaxSide) size = CSize(cx, cy);
}

void WriteSize(CWinApp& app, const CString& section, LPCTSTR cxKey, LPCTSTR cyKey, const CSize& size) {
  app.WriteProfileInt(section, cxKey, size.cx);
  app.WriteProfileInt(section, cyKey, size.cy);
}
}  // namespace

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

CSizingControlBar::CSizingControlBar() = default;

// m_dock is null once the frame's window has destroyed the dock, and the delete then does nothing.
CSizingControlBar::~CSizingControlBar() {
  // The dock belongs to the frame's window; a bar that goes first takes it along.
  delete m_dock.data();
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  return Create(lpszWindowName, pParentWnd, CSize(200, 200), TRUE, nID, dwStyle);
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper,
                               UINT nID, DWORD dwStyle) {
  auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
  // The parent must be a frame with a main window, and a bar that still has its dock cannot be
  // created again.
  if (!frame || !frame->MainWindow() || m_dock) return FALSE;
  if (bHasGripper) m_dwSCBStyle |= SCBS_GRIPPER;
  m_szHorz = m_szVert = m_szFloat = sizeDefault;
  DWORD windowStyle = JoinFrame(pParentWnd, dwStyle);
  m_dock = new QDockWidget(hmi::ui::ToQt(lpszWindowName), frame->MainWindow());
  m_dock->setFeatures(QDockWidget::DockWidgetClosable);
  // The dock stays hidden while it is built, so RecordSize ignores the resizes on the way. Showing
  // it at the end brings the Show event that applies the default size.
  m_dock->hide();
  auto* watcher = new hmi::ui::DockWatcher(this, m_dock);
  m_dock->installEventFilter(watcher);
  RECT client{0, 0, sizeDefault.cx, sizeDefault.cy};
  // The client window is visible inside the dock whatever the style says; the caller's WS_VISIBLE
  // decides about the dock itself, below.
  if (!CreateInWidget(m_dock, lpszWindowName, (windowStyle & ~WS_VISIBLE) | WS_CHILD | WS_VISIBLE, client, nID))
    return FALSE;
  m_widget->installEventFilter(watcher);
  m_dock->setWidget(m_widget);
  UINT side = hmi::ui::DockBarOfAlign(m_dwBarStyle);
  frame->MainWindow()->addDockWidget(Qt::DockWidgetArea(hmi::ui::EdgeOfDockBar(side ? side : AFX_IDW_DOCKBAR_TOP)),
                                     m_dock);
  m_dock->setVisible((windowStyle & WS_VISIBLE) != 0);
  return TRUE;
}

QDockWidget* CSizingControlBar::Dock() const { return m_dock.data(); }

QWidget* CSizingControlBar::DockWidget() const { return m_dock.data(); }

BOOL CSizingControlBar::IsHorzDocked() const {
  UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CSizingControlBar::IsVertDocked() const {
  UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
}

void CSizingControlBar::EnableDocking(DWORD dwDockStyle) {
  CControlBar::EnableDocking(dwDockStyle);
  if (!m_dock) return;
  // The bar can go only where both it and the frame allow: left and right for the bar and left
  // alone for the frame leaves left. With nothing in common the dock stays closable but fixed.
  DWORD movable = m_dwDockStyle & (m_pFrame ? m_pFrame->GetDockStyle() : 0);
  QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable;
  if (movable) features |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
  m_dock->setFeatures(features);
  if (movable) m_dock->setAllowedAreas(Qt::DockWidgetAreas(hmi::ui::EdgesOfAlign(movable)));
}

void CSizingControlBar::DockAt(UINT nDockBarID) {
  QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr;
  if (!window || !m_dock) return;
  // An id that names no edge falls back to the edge in the bar's style, and failing that to the
  // top.
  UINT side = hmi::ui::EdgeOfDockBar(nDockBarID) ? nDockBarID : hmi::ui::DockBarOfAlign(m_dwBarStyle);
  m_dock->setFloating(false);
  window->addDockWidget(Qt::DockWidgetArea(hmi::ui::EdgeOfDockBar(side ? side : AFX_IDW_DOCKBAR_TOP)), m_dock);
  ApplySize();
}

BOOL CSizingControlBar::FloatAt(CPoint point) {
  if (!m_dock) return FALSE;
  m_dock->setFloating(true);
  m_dock->move(point.x, point.y);
  ApplySize();
  return TRUE;
}

CSize CSizingControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? m_szHorz : m_szVert; }

void CSizingControlBar::ApplySize() {
  QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr;
  if (!window || !m_dock) return;
  // Resizing sends resize events back through RecordSize. Qt may give the dock less than was asked
  // for, and without the flag that result would replace the remembered size.
  m_applying = true;
  // Floating uses both sides of the size. A docked bar gets only its depth: 250 by 400 at the left
  // edge asks for a width of 250, and the main window's layout decides the height.
  if (m_dock->isFloating()) m_dock->resize(m_szFloat.cx, m_szFloat.cy);
  else if (IsVertDocked()) window->resizeDocks({m_dock.data()}, {m_szVert.cx}, Qt::Horizontal);
  else window->resizeDocks({m_dock.data()}, {m_szHorz.cy}, Qt::Vertical);
  m_applying = false;
}

void CSizingControlBar::RecordSize() {
  // Only what the user sees counts: a hidden dock has no size of its own.
  if (m_applying || !m_dock || !m_dock->isVisible()) return;
  CSize size(m_dock->width(), m_dock->height());
  if (m_dock->isFloating()) m_szFloat = size;
  else if (IsVertDocked()) m_szVert = size;
  else m_szHorz = size;
}

void CSizingControlBar::ClientResized(int cx, int cy) {
  if (!m_widget) return;
  if (m_dwSCBStyle & SCBS_SIZECHILD) {
    // Only the first direct child bound to a window object is stretched; plain Qt widgets are
    // passed over. OnBarResized comes afterwards, so an override sees the child already in place.
    for (QWidget* child : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!FromQWidget(child)) continue;
      child->setGeometry(0, 0, cx, cy);
      break;
    }
  }
  OnBarResized(cx, cy);
}

void CSizingControlBar::LoadState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  CString section = StateSection(lpszProfileName, GetDlgCtrlID());
  ReadSize(*app, section, "HorzWidth", "HorzHeight", m_szHorz);
  ReadSize(*app, section, "VertWidth", "VertHeight", m_szVert);
  ReadSize(*app, section, "FloatWidth", "FloatHeight", m_szFloat);
  ApplySize();
}

void CSizingControlBar::SaveState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  // Picks up the size on screen; for a hidden bar it changes nothing, and the remembered sizes are
  // written.
  RecordSize();
  CString section = StateSection(lpszProfileName, GetDlgCtrlID());
  WriteSize(*app, section, "HorzWidth", "HorzHeight", m_szHorz);
  WriteSize(*app, section, "VertWidth", "VertHeight", m_szVert);
  WriteSize(*app, section, "FloatWidth", "FloatHeight", m_szFloat);
}

void CSizingControlBar::GlobalLoadState(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
  if (!pFrame) return;
  // Control bars of other kinds fail the cast and are skipped. The calls are virtual, so a derived
  // bar's own LoadState runs.
  for (CControlBar* bar : pFrame->ControlBars())
    if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar)) sizing->LoadState(lpszProfileName);
}

void CSizingControlBar::GlobalSaveState(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
  if (!pFrame) return;
  for (CControlBar* bar : pFrame->ControlBars())
    if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar)) sizing->SaveState(lpszProfileName);
}
