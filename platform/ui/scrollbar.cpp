/*
 * Wraps a QScrollBar so that the parent window, not Qt, decides where the bar stands. Qt's signals
 * pass through OnAction, OnReleased or the drag lambda to ReportScroll, which calls the parent's
 * OnHScroll or OnVScroll, and the parent answers with SetScrollPos or SetScrollInfo. Range, page
 * and position live in the Qt widget, the full maximum in a property beside them, and the getters
 * read them back from there.
 */
#include "platform/ui/scrollbar.h"

#include <QScrollBar>

#include "platform/ui/handlerexception.h"

namespace {
// The largest nMax given (kept with the widget, which every object bound to
// it shares); the slider's own maximum is shortened by the page.
constexpr const char* kMaxProperty = "hmiScrollMax";

// With 0 to 99 and a page of 10 the result is 99 - 9 = 90, where the last page covers 90 to 99. A
// page of 0 takes nothing off, and the result never falls below nMin.
int ShortenedMax(int nMin, int nMax, UINT nPage) {
  long long reach = static_cast<long long>(nMax) - (nPage > 0 ? static_cast<long long>(nPage) - 1 : 0);
  return int(std::max<long long>(reach, nMin));
}
}  // namespace

UINT CScrollBar::ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
  }
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* bar = new QScrollBar((dwStyle & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
  bar->setRange(0, 0);
  bar->setTracking(false);  // the position changes only when the parent sets it
  BOOL ok = CreateControl(bar, dwStyle, rect, pParentWnd, nID);
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this](int action) { OnAction(action); });
  QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [this](int position) {
    ReportScroll(SB_THUMBTRACK, UINT(position), Slider()->orientation() == Qt::Vertical);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this] { OnReleased(); });
  return ok;
}

QAbstractSlider* CScrollBar::Slider() const { return qobject_cast<QAbstractSlider*>(m_widget.data()); }

void CScrollBar::ReportScroll(UINT nSBCode, UINT nPos, bool vertical) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // The handler gets the object code bound to the control.
  auto* self = dynamic_cast<CScrollBar*>(FromQWidget(m_widget));
  if (!self) self = this;
  hmi::ui::CallHandler([&] {
    if (vertical) parent->OnVScroll(nSBCode, nPos, self);
    else parent->OnHScroll(nSBCode, nPos, self);
  });
}

// Qt stores the slider position as the value after this signal returns. On a line step from 10 the
// slider position is already 11; putting it back to 10 makes Qt store 10, or whatever the handler
// sets in between.
void CScrollBar::OnAction(int action) {
  QAbstractSlider* bar = Slider();
  // Undo Qt's own move; the parent decides in its handler.
  bar->setSliderPosition(bar->value());
  // Drags are reported through sliderMoved and OnReleased; the move Qt triggers after a release
  // only needs the thumb put back.
  if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction) return;
  bool vertical = bar->orientation() == Qt::Vertical;
  ReportScroll(ScrollCode(action), 0, vertical);
  // The handler may have destroyed the control, so m_widget is tested again, and the orientation
  // was read beforehand.
  if (m_widget) ReportScroll(SB_ENDSCROLL, 0, vertical);
}

void CScrollBar::OnReleased() {
  QAbstractSlider* bar = Slider();
  bool vertical = bar->orientation() == Qt::Vertical;
  ReportScroll(SB_THUMBPOSITION, UINT(bar->sliderPosition()), vertical);
  if (m_widget) ReportScroll(SB_ENDSCROLL, 0, vertical);
}

int CScrollBar::GetScrollPos() const { return Slider() ? Slider()->value() : 0; }

int CScrollBar::SetScrollPos(int nPos, BOOL) {
  QAbstractSlider* bar = Slider();
  if (!bar) return 0;
  int previous = bar->value();
  // While the user holds the thumb, setValue would emit sliderMoved and so report SB_THUMBTRACK to
  // the parent that is setting the position.
  QSignalBlocker quiet(bar);
  bar->setValue(nPos);
  return previous;
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  SCROLLINFO info;
  GetScrollInfo(&info, SIF_RANGE);
  if (lpMinPos) *lpMinPos = info.nMin;
  if (lpMaxPos) *lpMaxPos = info.nMax;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = nMinPos;
  info.nMax = nMaxPos;
  SetScrollInfo(&info, bRedraw);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL) {
  QAbstractSlider* bar = Slider();
  if (!bar || !lpScrollInfo) return FALSE;
  QSignalBlocker quiet(bar);
  SCROLLINFO now;
  // Fields the mask does not name keep their present values.
  GetScrollInfo(&now);
  int nMin = now.nMin, nMax = now.nMax;
  UINT nPage = now.nPage;
  if (lpScrollInfo->fMask & SIF_RANGE) {
    nMin = lpScrollInfo->nMin;
    nMax = std::max(lpScrollInfo->nMin, lpScrollInfo->nMax);
  }
  if (lpScrollInfo->fMask & SIF_PAGE) nPage = lpScrollInfo->nPage;
  // A page larger than the range covers it all.
  nPage = UINT(std::min<long long>(nPage, static_cast<long long>(nMax) - nMin + 1));
  // The slider holds only the shortened maximum, so the full one is kept for GetScrollInfo. With 0
  // to 9 a page of 50 was just cut to 10, which leaves a reach of 0.
  bar->setProperty(kMaxProperty, nMax);
  bar->setRange(nMin, ShortenedMax(nMin, nMax, nPage));
  bar->setPageStep(int(nPage));
  // Qt clamps a value to the current range, so the position has to come after setRange.
  if (lpScrollInfo->fMask & SIF_POS) bar->setValue(lpScrollInfo->nPos);
  return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const {
  QAbstractSlider* bar = Slider();
  if (!bar || !lpScrollInfo) return FALSE;
  QVariant max = bar->property(kMaxProperty);
  lpScrollInfo->fMask = nMask;
  if (nMask & SIF_RANGE) {
    lpScrollInfo->nMin = bar->minimum();
    lpScrollInfo->nMax = max.isValid() ? max.toInt() : bar->maximum();
  }
  // Until SetScrollInfo has run there is no property, and Qt's default page step must not pass for
  // a real page.
  if (nMask & SIF_PAGE) lpScrollInfo->nPage = max.isValid() ? UINT(bar->pageStep()) : 0;
  if (nMask & SIF_POS) lpScrollInfo->nPos = bar->value();
  if (nMask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = bar->sliderPosition();
  return TRUE;
}

int CScrollBar::GetScrollLimit() const { return Slider() ? Slider()->maximum() : 0; }

void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) {
  EnableWindow(nArrowFlags != ESB_DISABLE_BOTH);
  return TRUE;
}
