/*
 * Puts a view window and two scroll bars in a grid and keeps m_position equal to the bars' values.
 * SetScrollSizes and OnSize both lead to UpdateBars, which derives the ranges from the total and
 * the window's size. A bar that moves updates m_position and repaints, and OnPrepareDC turns the
 * position into the viewport origin.
 */
#include "platform/ui/scrollview.h"

#include <algorithm>

#include <QGridLayout>
#include <QScrollBar>

#include "platform/gdi/cdc.h"
#include "platform/ui/document.h"
#include "platform/ui/framewnd.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BOOL CScrollView::CreateView(CFrameWnd* pFrame, CCreateContext* pContext) {
  m_outer = new QWidget(pFrame->GetQWidget());
  auto* grid = new QGridLayout(m_outer);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  m_hbar = new QScrollBar(Qt::Horizontal);
  m_vbar = new QScrollBar(Qt::Vertical);
  RECT rect{0, 0, 100, 100};
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pFrame, 0xE900, pContext)) return FALSE;
  grid->addWidget(m_widget, 0, 0);
  grid->addWidget(m_vbar, 0, 1);
  grid->addWidget(m_hbar, 1, 0);
  auto scrolled = [this] {
    m_position = CPoint(m_hbar->value(), m_vbar->value());
    Invalidate(TRUE);
  };
  QObject::connect(m_hbar, &QScrollBar::valueChanged, m_outer, scrolled);
  QObject::connect(m_vbar, &QScrollBar::valueChanged, m_outer, scrolled);
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  pFrame->PlaceView(this);
  return TRUE;
}

void CScrollView::SetScrollSizes(int, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_total = sizeTotal;
  m_page = sizePage;
  m_line = sizeLine;
  UpdateBars();
}

void CScrollView::OnSize(UINT, int, int) { UpdateBars(); }

void CScrollView::UpdateBars() {
  // A size can arrive while CreateView is still building the window.
  if (!m_hbar || !m_widget) return;
  QSize client = m_widget->size();
  struct Axis {
    QScrollBar* bar;
    int total, visible, page, line;
  } axes[] = {{m_hbar, m_total.cx, client.width(), m_page.cx, m_line.cx},
              {m_vbar, m_total.cy, client.height(), m_page.cy, m_line.cy}};
  for (const Axis& a : axes) {
    // A shrinking range can clamp the value; the signal would then read the other bar before its
    // turn, so m_position is taken once after the loop.
    QSignalBlocker quiet(a.bar);
    // A total of 1000 in a window of 300 gives 0 to 700; a total that fits gives 0 to 0 and hides
    // the bar.
    a.bar->setRange(0, std::max(0, a.total - a.visible));
    a.bar->setPageStep(a.page > 0 ? a.page : std::max(1, a.visible));
    a.bar->setSingleStep(a.line > 0 ? a.line : std::max(1, a.total / 100));
    a.bar->setVisible(a.total > a.visible);
  }
  m_position = CPoint(m_hbar->value(), m_vbar->value());
}

void CScrollView::ScrollToPosition(POINT pt) {
  if (!m_hbar) return;
  m_hbar->setValue(pt.x);  // each change repaints through the bars' signals
  m_vbar->setValue(pt.y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Scrolled to y = 120 the origin is -120, so what lies at 150 in the document is drawn at 30 in
  // the window.
  if (!pInfo) pDC->SetViewportOrg(-m_position.x, -m_position.y);
  CView::OnPrepareDC(pDC, pInfo);
}
