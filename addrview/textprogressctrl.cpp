/*
 * Lays a percentage box over a Qt progress bar. SetPos decides whether the text shows and
 * repaints; the bar's paintEvent then asks its owner through ShowsText and lets DrawPercent draw
 * the box.
 */
#include "addrview/textprogressctrl.h"

#include <QPainter>
#include <QProgressBar>
#include <cstdio>
#include <cstring>

#include "addrview/listcolors.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"

using namespace hmi::adlon;

namespace {

// The Qt bar with the percentage drawn over it by CTextProgressCtrl.
class TextProgressBar : public QProgressBar {
 public:
  explicit TextProgressBar(const CTextProgressCtrl* owner) : m_owner(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QProgressBar::paintEvent(event);
    if (!m_owner->ShowsText()) return;
    QImage overlay(size(), QImage::Format_ARGB32);
    // Transparent, so the bar stays visible around the box. The inner block ends the CDC before
    // the image is painted onto the widget.
    overlay.fill(Qt::transparent);
    {
      CDC dc(&overlay);
      CTextProgressCtrl::DrawPercent(&dc, RECT{0, 0, width(), height()}, value());
    }
    QPainter(this).drawImage(0, 0, overlay);
  }

 private:
  const CTextProgressCtrl* m_owner;
};

}  // namespace

BOOL CTextProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* bar = new TextProgressBar(this);
  // Qt's own text is off, or the percentage would appear twice.
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  return CreateControl(bar, dwStyle, rect, pParentWnd, nID);
}

int CTextProgressCtrl::SetPos(int nPos) {
  const int previous = CProgressCtrl::SetPos(nPos);
  m_showText = nPos <= 100;
  // repaint() draws at once instead of waiting for the event loop, so progress shows even while a
  // long sort keeps that loop from running.
  if (m_widget) m_widget->repaint();
  return previous;
}

void CTextProgressCtrl::DrawPercent(CDC* pDC, const RECT& client, int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%i%%", percent);
  const int length = int(std::strlen(text));
  const CSize extent = pDC->GetTextExtent(text, length);
  const CRect area(client);
  const int x = area.left + (area.Width() - extent.cx) / 2;
  const int y = area.top + (area.Height() - extent.cy) / 2;
  // Text of 30 by 12 in a client of 200 by 20 starts at 85, 4 and gets a box from 83 to 121.
  CRect box(x - 2, y, x + extent.cx + 6, y + extent.cy);
  CBrush face(kColorButtonFace);
  CBrush* oldBrush = pDC->SelectObject(&face);
  pDC->Rectangle(&box);
  pDC->SelectObject(oldBrush);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetBkMode(oldMode);
}
