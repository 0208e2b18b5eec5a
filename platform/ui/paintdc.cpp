#include "platform/ui/paintdc.h"

#include <QWidget>

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(&pWnd->Surface()), m_pWnd(pWnd) {
  QRect area = pWnd->PendingPaintRect();
  if (area.isNull()) area = QRect(QPoint(0, 0), pWnd->Surface().size());
  m_ps.fErase = FALSE;
  m_ps.rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  IntersectClipRect(&m_ps.rcPaint);
}

CClientDC::CClientDC(CWnd* pWnd) : CDC(&pWnd->Surface()), m_pWnd(pWnd) {}

CClientDC::~CClientDC() {
  if (QWidget* widget = m_pWnd->GetQWidget()) widget->update();
}
