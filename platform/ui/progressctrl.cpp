/*
 * Drives a QProgressBar for the control's calls. Create makes the widget and Bar fetches it anew
 * for each call, so before Create the setters change nothing and the results are 0. Range,
 * position, step and colours live in the widget, not in this object. Positions are clamped before
 * Qt gets them, because QProgressBar ignores a value outside its range.
 */
#include "platform/ui/progressctrl.h"

#include <QPalette>
#include <QProgressBar>

#include "platform/ui/qtcolor.h"

using hmi::ui::FromQColor;
using hmi::ui::ToQColor;

namespace {
// Kept with the widget, which every object bound to it shares.
constexpr const char* kStepProperty = "hmiStep";
}  // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* bar = new QProgressBar;
  bar->setOrientation((dwStyle & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setProperty(kStepProperty, 10);
  return CreateControl(bar, dwStyle, rect, pParentWnd, nID);
}

// Null both when there is no widget and when the widget is of another kind.
QProgressBar* CProgressCtrl::Bar() const { return qobject_cast<QProgressBar*>(m_widget.data()); }

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  QProgressBar* bar = Bar();
  if (!bar) return;
  // An empty range would make Qt show a busy bar.
  bar->setRange(nLower, std::max(nUpper, nLower + 1));
  // Qt resets a bar whose value the new range leaves out, which puts it below the minimum; the
  // clamp lifts it back into the range.
  bar->setValue(std::clamp(bar->value(), bar->minimum(), bar->maximum()));
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = Bar() ? Bar()->minimum() : 0;
  nUpper = Bar() ? Bar()->maximum() : 0;
}

int CProgressCtrl::GetPos() const { return Bar() ? Bar()->value() : 0; }

int CProgressCtrl::SetPos(int nPos) {
  QProgressBar* bar = Bar();
  if (!bar) return 0;
  int previous = bar->value();
  bar->setValue(std::clamp(nPos, bar->minimum(), bar->maximum()));
  return previous;
}

// Stops at the ends of the range through SetPos, where StepIt wraps.
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }

int CProgressCtrl::SetStep(int nStep) {
  if (!Bar()) return 0;
  int previous = Bar()->property(kStepProperty).toInt();
  Bar()->setProperty(kStepProperty, nStep);
  return previous;
}

// The sum is 64-bit so that it can't overflow. In 0..100 with step 10, 95 gives 105 and wraps to
// 5; with step -10, 3 gives -7 and wraps to 93. The last clamp catches a step longer than the
// range.
int CProgressCtrl::StepIt() {
  QProgressBar* bar = Bar();
  if (!bar) return 0;
  int previous = bar->value();
  long long next = static_cast<long long>(previous) + bar->property(kStepProperty).toInt();
  if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());
  if (next < bar->minimum()) next = bar->maximum() - (bar->minimum() - next);
  bar->setValue(int(std::clamp<long long>(next, bar->minimum(), bar->maximum())));
  return previous;
}

COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) { return SetColor(QPalette::Highlight, QPalette::Highlight, clrBar); }
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) { return SetColor(QPalette::Base, QPalette::Window, clrNew); }

COLORREF CProgressCtrl::SetColor(QPalette::ColorRole role, QPalette::ColorRole also, COLORREF color) {
  if (!Bar()) return 0;
  QPalette palette = Bar()->palette();
  COLORREF previous = FromQColor(palette.color(role));
  palette.setColor(role, ToQColor(color));
  palette.setColor(also, ToQColor(color));
  Bar()->setPalette(palette);
  return previous;
}
