#include "platform/ui/statusbar.h"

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

// A pane wants its set width (or its text's, until one is set) but gives way
// when the window is narrower: the panes at the far end are then cut off, as
// a native status bar cuts them at the window's edge, and never widen the
// window.
class PaneLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetPaneWidth(int width) {
    m_width = width;
    setMaximumWidth(width);
    updateGeometry();
  }
  QSize sizeHint() const override {
    QSize hint = QLabel::sizeHint();
    if (m_width >= 0) hint.setWidth(m_width);
    return hint;
  }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 private:
  int m_width = -1;
};
}  // namespace

CStatusBar::~CStatusBar() { delete m_row.data(); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  auto* bar = new QStatusBar;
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
