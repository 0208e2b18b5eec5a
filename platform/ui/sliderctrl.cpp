/*
 * Wraps a QSlider that, unlike the scroll bar it derives from, keeps the user's move before the
 * parent hears of it. OnAction handles keys, clicks on the track and drags, OnReleased the end of
 * a drag; both store the new value first and then go through the inherited ReportScroll. The
 * setters block Qt's signals while they change the range or position.
 */
#include "platform/ui/sliderctrl.h"

#include <QSlider>

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* track = new QSlider((dwStyle & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
  // The system's vertical track bar has its minimum at the top.
  track->setInvertedAppearance(dwStyle & TBS_VERT);
  // With the minimum at the top, the up and page up keys have to lower the value.
  track->setInvertedControls(dwStyle & TBS_VERT);
  track->setRange(0, 100);
  track->setSingleStep(1);
  track->setPageStep(20);
  if (dwStyle & TBS_AUTOTICKS) track->setTickPosition(QSlider::TicksBelow);
  BOOL ok = CreateControl(track, dwStyle, rect, pParentWnd, nID);
  QObject::connect(track, &QAbstractSlider::actionTriggered, track, [this](int action) { OnAction(action); });
  QObject::connect(track, &QAbstractSlider::sliderReleased, track, [this] { OnReleased(); });
  return ok;
}

QSlider* CSliderCtrl::Track() const { return qobject_cast<QSlider*>(m_widget.data()); }

void CSliderCtrl::OnAction(int action) {
  QSlider* track = Track();
  // Qt emits this signal before it stores the value. On a page step from 40 the slider position is
  // 60 while the value is still 40, so the value is set below before the parent calls GetPos.
  if (action == QAbstractSlider::SliderNoAction) return;
  bool dragging = action == QAbstractSlider::SliderMove;
  if (dragging && !track->isSliderDown()) return;  // the release reports the thumb's place
  // The handler reads the new position, as the system's does.
  track->setValue(track->sliderPosition());
  // ScrollCode's SB_ codes have the same numbers as the TB_ codes, so they pass unchanged.
  UINT code = dragging ? TB_THUMBTRACK : ScrollCode(action);
  // The position travels only with a drag; for other actions the handler gets 0 and has to ask
  // GetPos.
  ReportScroll(code, dragging ? UINT(track->value()) : 0, Vertical());
  if (!dragging && m_widget) ReportScroll(TB_ENDTRACK, 0, Vertical());
}

void CSliderCtrl::OnReleased() {
  QSlider* track = Track();
  track->setValue(track->sliderPosition());
  ReportScroll(TB_THUMBPOSITION, UINT(track->value()), Vertical());
  if (m_widget) ReportScroll(TB_ENDTRACK, 0, Vertical());
}

// A maximum below the minimum is raised to it: SetRangeMin(150) on 0 to 100 gives 150 to 150. Qt
// moves the value into the new range, unreported.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL) {
  if (!Track()) return;
  QSignalBlocker quiet(Track());
  Track()->setRange(nMin, std::max(nMin, nMax));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
  nMin = GetRangeMin();
  nMax = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SetRange(nMin, GetRangeMax(), bRedraw); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SetRange(GetRangeMin(), nMax, bRedraw); }
int CSliderCtrl::GetRangeMin() const { return Track() ? Track()->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return Track() ? Track()->maximum() : 0; }
int CSliderCtrl::GetPos() const { return Track() ? Track()->value() : 0; }

void CSliderCtrl::SetPos(int nPos) {
  if (!Track()) return;
  QSignalBlocker quiet(Track());
  Track()->setValue(nPos);
}

// Also turns the ticks on when the control was created without TBS_AUTOTICKS.
void CSliderCtrl::SetTicFreq(int nFreq) {
  if (!Track() || nFreq <= 0) return;
  Track()->setTickInterval(nFreq);
  if (Track()->tickPosition() == QSlider::NoTicks) Track()->setTickPosition(QSlider::TicksBelow);
}

int CSliderCtrl::GetLineSize() const { return Track() ? Track()->singleStep() : 0; }

// A size of 0 or less is ignored, but the current size is still returned.
int CSliderCtrl::SetLineSize(int nSize) {
  int previous = GetLineSize();
  if (Track() && nSize > 0) Track()->setSingleStep(nSize);
  return previous;
}

int CSliderCtrl::GetPageSize() const { return Track() ? Track()->pageStep() : 0; }

int CSliderCtrl::SetPageSize(int nSize) {
  int previous = GetPageSize();
  if (Track() && nSize > 0) Track()->setPageStep(nSize);
  return previous;
}
