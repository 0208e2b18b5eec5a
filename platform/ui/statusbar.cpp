#include "platform/ui/statusbar.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/uitext.h"

namespace {
// An indicator's update request: a disabled pane keeps its text but shows
// none (SBPS_DISABLED), as a status bar's indicators do.
class PaneCmdUI : public CCmdUI {
 public:
  PaneCmdUI(CStatusBar& bar, int index) : m_bar(bar) { m_nIndex = UINT(index); }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    const UINT style = m_bar.GetPaneStyle(int(m_nIndex));
    m_bar.SetPaneStyle(int(m_nIndex), bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
  }
  void SetText(LPCTSTR text) override { m_bar.SetPaneText(int(m_nIndex), text); }

 private:
  CStatusBar& m_bar;
};

// A pane: its set width, or its text's until one is set; a stretching pane
// (the first, until the program sets its width) wants none of its own.
class PaneLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetPaneWidth(int width) {
    if (width == m_width) return;
    m_width = width;
    updateGeometry();
  }
  void SetStretch(bool stretch) {
    if (stretch == m_stretch) return;
    m_stretch = stretch;
    updateGeometry();
  }
  bool Stretches() const { return m_stretch; }
  int PaneWidth() const {
    if (m_width >= 0) return m_width;
    return m_stretch ? 0 : QLabel::sizeHint().width();
  }
  QSize sizeHint() const override { return QSize(PaneWidth(), QLabel::sizeHint().height()); }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 private:
  int m_width = -1;
  bool m_stretch = false;
};

// The bar places its panes itself once its layout has placed them: from the
// left, each at its width with a gap between them, a stretching pane taking
// what is over. Where the window is narrower than the panes, those at the far
// end are cut off, as a native status bar cuts them at the window's edge; the
// panes ask for no width of their own, so they never widen a window. The
// frame's message (a menu's or a button's prompt) shows where the first pane
// stands, which the bar hides meanwhile.
class PaneBar : public QStatusBar {
 public:
  static constexpr int kGap = 4;

 protected:
  bool event(QEvent* event) override {
    const bool taken = QStatusBar::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) PlacePanes();
    return taken;
  }
  void resizeEvent(QResizeEvent* event) override {
    QStatusBar::resizeEvent(event);
    PlacePanes();
  }

 private:
  void PlacePanes() {
    const QList<PaneLabel*> panes = Panes();
    if (panes.isEmpty()) return;
    const QRect first = panes.front()->geometry();
    const int left = std::max(first.x(), 0);
    int wanted = 0;
    for (const PaneLabel* pane : panes) wanted += (wanted ? kGap : 0) + pane->PaneWidth();
    int over = width() - 2 * left - wanted;
    int x = left;
    for (PaneLabel* pane : panes) {
      int paneWidth = pane->PaneWidth();
      if (pane->Stretches() && over > 0) {
        paneWidth += over;
        over = 0;
      }
      pane->setGeometry(x, pane->y(), paneWidth, pane->height());
      x += paneWidth + kGap;
    }
  }
  // The panes in their order (the bar's children in the order they were made).
  QList<PaneLabel*> Panes() const {
    QList<PaneLabel*> panes;
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (auto* pane = dynamic_cast<PaneLabel*>(label)) panes.push_back(pane);
    return panes;
  }
};
}  // namespace

CStatusBar::~CStatusBar() { delete m_row.data(); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  auto* bar = new PaneBar;
  bar->setSizeGripEnabled(false);
  DWORD windowStyle = JoinFrame(pParentWnd, dwStyle) | WS_CHILD;
  QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr;
  if (!window) return CreateControl(bar, windowStyle, RECT{0, 0, 100, 20}, pParentWnd, nID);
  if (!window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    window->setStatusBar(bar);
  } else {
    // The window has one status bar place (a second bar would delete the
    // first): further bars stand in fixed rows along the bottom edge.
    auto* row = new QToolBar(window);
    row->setMovable(false);
    row->setFloatable(false);
    // A status bar is no tool bar: the frame's bar menu neither lists nor
    // hides it, and a right click on it offers no menu.
    row->toggleViewAction()->setVisible(false);
    row->setContextMenuPolicy(Qt::PreventContextMenu);
    row->addWidget(bar);
    window->addToolBar(Qt::BottomToolBarArea, row);
    m_row = row;
  }
  AdoptWidget(bar, windowStyle, nID, false);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  auto* bar = qobject_cast<QStatusBar*>(m_widget.data());
  if (!bar) return FALSE;
  for (Pane& pane : m_panes) delete pane.label;
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    UINT id = lpIDArray[i];
    const CString text = id ? hmi::ui::FindString(id) : "";
    auto* label = new PaneLabel(hmi::ui::ToQt(text));
    label->setFrameStyle(i == 0 ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
    if (i == 0) bar->addWidget(label, 1);
    else bar->addPermanentWidget(label);
    const UINT style = i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL;
    label->SetStretch((style & SBPS_STRETCH) != 0);
    m_panes.push_back({id, style, label, text});
  }
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (std::size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == nIDFind) return int(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].id : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
  if (nIndex < 0 || nIndex >= int(m_panes.size())) return FALSE;
  Pane& pane = m_panes[size_t(nIndex)];
  const CString text = lpszNewText ? lpszNewText : "";
  if (text == pane.text) return TRUE;
  pane.text = text;
  ShowPane(pane);
  return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= int(m_panes.size())) return CString();
  return m_panes[size_t(nIndex)].text;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < int(m_panes.size()) ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
  Pane& pane = m_panes[size_t(nIndex)];
  const bool shownBefore = !(pane.style & SBPS_DISABLED);
  pane.style = nStyle;
  static_cast<PaneLabel*>(pane.label)->SetStretch((nStyle & SBPS_STRETCH) != 0);
  if (shownBefore != !(nStyle & SBPS_DISABLED)) ShowPane(pane);
}

void CStatusBar::ShowPane(Pane& pane) {
  // Every new text lays the bar out again and repaints it: a pane is
  // written only when what it shows changes.
  pane.label->setText(pane.style & SBPS_DISABLED ? QString() : hmi::ui::ToQt(pane.text));
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
  Pane& pane = m_panes[size_t(nIndex)];
  pane.id = nID;
  SetPaneStyle(nIndex, nStyle);
  if (!(nStyle & SBPS_STRETCH)) static_cast<PaneLabel*>(pane.label)->SetPaneWidth(cxWidth);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= int(m_panes.size())) return;
  const Pane& pane = m_panes[size_t(nIndex)];
  nID = pane.id;
  nStyle = pane.style;
  cxWidth = pane.label->width();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == 0) continue;
    PaneCmdUI state(*this, int(i));
    state.m_nID = m_panes[i].id;
    state.DoUpdate(pTarget, FALSE);
  }
}
