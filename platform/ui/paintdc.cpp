/*
 * Sets up contexts that draw straight on a window's surface image, at that image's whole-number
 * pixel scale.
 */
#include "platform/ui/paintdc.h"

#include <algorithm>

#include <QWidget>

namespace {
int SurfaceScale(const QImage& surface) { return std::max(1, qRound(surface.devicePixelRatio())); }
}  // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(&pWnd->Surface()), m_pWnd(pWnd) {
  SetDeviceScale(SurfaceScale(pWnd->Surface()));
  QRect area = pWnd->PendingPaintRect();
  // Without a pending rectangle the whole surface is painted. Its size is in device pixels: 800
  // wide at scale 2 gives 400.
  if (area.isNull()) area = QRect(QPoint(0, 0), pWnd->Surface().size() / GetDeviceScale());
  m_ps.fErase = FALSE;
  m_ps.rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  IntersectClipRect(&m_ps.rcPaint);
}

CClientDC::CClientDC(CWnd* pWnd) : CDC(&pWnd->Surface()), m_pWnd(pWnd) { SetDeviceScale(SurfaceScale(pWnd->Surface())); }

CClientDC::~CClientDC() {
  if (QWidget* widget = m_pWnd->GetQWidget()) widget->update();
}
