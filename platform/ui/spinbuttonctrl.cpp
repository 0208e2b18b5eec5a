/*
 * Draws a pair of arrow buttons and steps a number that may be shown in a buddy window. SpinArrows
 * turns mouse, timer and key input into the step and release callbacks, which lead to OnArrow and
 * OnRelease. OnArrow asks the parent through UDN_DELTAPOS, then stores the position, writes the
 * buddy and reports the scroll. With UDS_SETBUDDYINT the buddy's text counts as input too, so
 * reading the position can take over a number typed there.
 */
#include "platform/ui/spinbuttonctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTimer>

#include "platform/ui/uitext.h"

namespace hmi::ui {

// Two arrow buttons; the state lives here so that every object bound to the
// widget sees the same range, position and buddy.
class SpinArrows : public QWidget {
 public:
  // Taking no focus leaves it in the buddy while the arrows are clicked. A held button repeats
  // first after 400 ms, then each 50 ms.
  SpinArrows(bool horizontal, std::function<void(bool up)> step, std::function<void()> release)
      : m_horizontal(horizontal), m_step(std::move(step)), m_release(std::move(release)) {
    setFocusPolicy(Qt::NoFocus);
    m_repeat.setInterval(400);
    QObject::connect(&m_repeat, &QTimer::timeout, this, [this] {
      m_repeat.setInterval(50);
      m_step(m_up);
    });
  }

  int lower = 0;
  int upper = 100;
  int pos = 0;
  int base = 10;
  QPointer<QWidget> buddy;
  bool arrowKeys = false;  // the buddy's up and down keys step too

  // The old buddy loses the filter first, or its keys would go on stepping. arrowKeys is read only
  // here, so it must be set before the buddy.
  void SetBuddy(QWidget* widget) {
    if (buddy) buddy->removeEventFilter(this);
    buddy = widget;
    if (buddy && arrowKeys) buddy->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != buddy || event->type() != QEvent::KeyPress) return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    // A key press counts as a whole click, a step and its release, and returning true keeps the
    // key from the buddy.
    m_step(key == Qt::Key_Up);
    m_release();
    return true;
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QPoint p = event->position().toPoint();
    // Up is the top half, or the right half of a horizontal pair.
    m_up = m_horizontal ? p.x() >= width() / 2 : p.y() < height() / 2;
    // Set before the step, because the parent's handler may run an event loop in which the button
    // is released. m_pressed is then false again, and the timer must not start.
    m_pressed = true;
    update();
    m_step(m_up);
    if (m_pressed) {
      m_repeat.setInterval(400);
      m_repeat.start();
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    m_repeat.stop();
    update();
    m_release();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The second half takes the odd pixel: a width of 17 splits into 8 and 9. In a horizontal pair
    // the left arrow is the down one, so it is drawn sunken when m_up is false.
    QRect first = m_horizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
    QRect second = m_horizontal ? QRect(width() / 2, 0, width() - width() / 2, height())
                                : QRect(0, height() / 2, width(), height() - height() / 2);
    DrawArrow(painter, first, m_horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp,
              m_pressed && (m_horizontal ? !m_up : m_up));
    DrawArrow(painter, second, m_horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
              m_pressed && (m_horizontal ? m_up : !m_up));
  }

 private:
  void DrawArrow(QPainter& painter, const QRect& rect, QStyle::PrimitiveElement arrow, bool sunken) {
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect;
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    option.rect = rect.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(arrow, &option, &painter, this);
  }

  bool m_horizontal;
  bool m_up = true;
  bool m_pressed = false;
  QTimer m_repeat;
  std::function<void(bool)> m_step;
  std::function<void()> m_release;
};

}  // namespace hmi::ui

namespace {
// The system's default range runs from 100 at the bottom to 0 at the top.
constexpr int kDefaultLower = 100;
// The upper limit may lie below the lower one, so clamping has to sort the two first, and OnArrow
// takes its direction from their order.
constexpr int kDefaultUpper = 0;

QString WithThousands(int value) {
  // Widened first because the smallest int has no positive counterpart. Commas go in from the
  // right, so the places still to come do not shift: 1234567 becomes 1234,567 and then 1,234,567.
  QString digits = QString::number(std::abs(static_cast<long long>(value)));
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ',');
  return value < 0 ? "-" + digits : digits;
}
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  auto* arrows = new hmi::ui::SpinArrows((dwStyle & UDS_HORZ) != 0, [this](bool up) { OnArrow(up); },
                                         [this] { OnRelease(); });
  // Replaces the widget's own 0 to 100, and the position starts at the upper limit, 0.
  arrows->lower = kDefaultLower;
  arrows->upper = kDefaultUpper;
  arrows->pos = kDefaultUpper;
  arrows->arrowKeys = (dwStyle & UDS_ARROWKEYS) != 0;
  BOOL ok = CreateControl(arrows, dwStyle, rect, pParentWnd, nID);
  if (ok && (dwStyle & UDS_AUTOBUDDY) && pParentWnd && pParentWnd->GetQWidget()) {
    // The buddy is the window made just before this one.
    CWnd* previous = nullptr;
    // Qt lists children in the order they were added, so the last bound window before the arrows
    // is the one wanted.
    for (QObject* child : pParentWnd->GetQWidget()->children()) {
      if (child == arrows) break;
      if (auto* w = qobject_cast<QWidget*>(child); w && CWnd::FromQWidget(w)) previous = CWnd::FromQWidget(w);
    }
    if (previous) SetBuddy(previous);
  }
  return ok;
}

hmi::ui::SpinArrows* CSpinButtonCtrl::Arrows() const { return dynamic_cast<hmi::ui::SpinArrows*>(m_widget.data()); }

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  hmi::ui::SpinArrows* arrows = Arrows();
  if (!arrows) return;
  arrows->lower = nLower;
  arrows->upper = nUpper;
  // Moves the position into the new range but leaves the buddy's text as it is.
  arrows->pos = std::clamp(arrows->pos, std::min(nLower, nUpper), std::max(nLower, nUpper));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  hmi::ui::SpinArrows* arrows = Arrows();
  lower = arrows ? arrows->lower : 0;
  upper = arrows ? arrows->upper : 0;
}

int CSpinButtonCtrl::SetPos(int nPos) {
  hmi::ui::SpinArrows* arrows = Arrows();
  if (!arrows) return 0;
  int previous = arrows->pos;
  // With the default limits of 100 and 0, a position of 150 becomes 100. The buddy shows the
  // clamped number, and the parent gets no report.
  arrows->pos = std::clamp(nPos, std::min(arrows->lower, arrows->upper), std::max(arrows->lower, arrows->upper));
  WriteBuddy(arrows->pos);
  return previous;
}

int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const {
  hmi::ui::SpinArrows* arrows = Arrows();
  if (!arrows) {
    if (lpbError) *lpbError = TRUE;
    return 0;
  }
  int value = arrows->pos;
  bool ok = true;
  // The buddy's text takes precedence over the stored position if it is a number within the range,
  // and is then stored. With 0 to 100, a text of 250 sets the error and returns the last good
  // position.
  if ((m_dwStyle & UDS_SETBUDDYINT) && arrows->buddy) {
    ok = ReadBuddy(value) && value >= std::min(arrows->lower, arrows->upper) &&
         value <= std::max(arrows->lower, arrows->upper);
    if (ok) arrows->pos = value;
    else value = arrows->pos;
  }
  if (lpbError) *lpbError = ok ? FALSE : TRUE;
  return value;
}

int CSpinButtonCtrl::GetPos() const {
  BOOL error = FALSE;
  int value = GetPos32(&error);
  // The low 16 bits hold the position and bit 16 the error: a failed read at position 5 gives
  // 0x10005. A position of -1 comes back as 65535, so negative or larger values need GetPos32.
  return int((value & 0xFFFF) | (error ? 0x10000 : 0));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  hmi::ui::SpinArrows* arrows = Arrows();
  if (!arrows) return nullptr;
  CWnd* previous = GetBuddy();
  arrows->SetBuddy(pWndBuddy ? pWndBuddy->GetQWidget() : nullptr);
  QWidget* buddy = arrows->buddy;
  // Both rectangles are in the parent's coordinates, so the two windows must share a parent.
  if (buddy && buddy->parentWidget() == arrows->parentWidget() && (m_dwStyle & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
    // The arrows take the buddy's right (or left) end, and the buddy shrinks.
    QRect area = buddy->geometry();
    // At least one pixel is left to the buddy. For a buddy at x = 10, 100 wide, and arrows 16 wide
    // on the right, the arrows go to 94 and the buddy keeps 10 to 93.
    int width = std::min(arrows->width(), area.width() - 1);
    bool right = (m_dwStyle & UDS_ALIGNRIGHT) != 0;
    arrows->setGeometry(right ? area.right() - width + 1 : area.left(), area.top(), width, area.height());
    buddy->setGeometry(right ? area.left() : area.left() + width, area.top(), area.width() - width, area.height());
  }
  if (buddy && (m_dwStyle & UDS_SETBUDDYINT)) WriteBuddy(arrows->pos);
  return previous;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return Arrows() ? CWnd::FromQWidget(Arrows()->buddy) : nullptr; }

int CSpinButtonCtrl::SetBase(int nBase) {
  hmi::ui::SpinArrows* arrows = Arrows();
  // Only decimal and hexadecimal are accepted; for another base the result is 0 and nothing
  // changes.
  if (!arrows || (nBase != 10 && nBase != 16)) return 0;
  int previous = arrows->base;
  arrows->base = nBase;
  WriteBuddy(arrows->pos);
  return previous;
}

UINT CSpinButtonCtrl::GetBase() const { return Arrows() ? UINT(Arrows()->base) : 10; }

bool CSpinButtonCtrl::ReadBuddy(int& value) const {
  CWnd* buddy = GetBuddy();
  if (!buddy) return false;
  CString text;
  buddy->GetWindowText(text);
  QString digits = hmi::ui::ToQt(text).trimmed();
  // Takes out the separators that WriteBuddy puts in, so that 1,234 reads as 1234.
  digits.remove(',');
  bool ok = false;
  int base = int(GetBase());
  if (base == 16 && digits.startsWith("0x", Qt::CaseInsensitive)) digits = digits.mid(2);
  value = digits.toInt(&ok, base);
  return ok;
}

void CSpinButtonCtrl::WriteBuddy(int value) {
  // Without UDS_SETBUDDYINT the buddy's text belongs to the program and is left alone.
  if (!(m_dwStyle & UDS_SETBUDDYINT)) return;
  CWnd* buddy = GetBuddy();
  if (!buddy) return;
  QString text = GetBase() == 16                   ? "0x" + QString::number(uint(value), 16).toUpper()
                 : (m_dwStyle & UDS_NOTHOUSANDS)   ? QString::number(value)
                                                   : WithThousands(value);
  buddy->SetWindowText(hmi::ui::FromQt(text));
}

void CSpinButtonCtrl::OnArrow(bool up) {
  hmi::ui::SpinArrows* arrows = Arrows();
  if (!arrows) return;
  int low = std::min(arrows->lower, arrows->upper), high = std::max(arrows->lower, arrows->upper);
  int pos = arrows->pos;
  if ((m_dwStyle & UDS_SETBUDDYINT) && ReadBuddy(pos)) pos = std::clamp(pos, low, high);
  bool towardsUpper = arrows->upper >= arrows->lower;
  // The up arrow moves towards the upper limit, whichever way the range runs. With 0 to 100 it
  // adds 1; with the default 100 to 0 it subtracts 1, from 5 to 4.
  int delta = up == towardsUpper ? 1 : -1;
  NMUPDOWN nm{{FromQWidget(m_widget), m_nID, UDN_DELTAPOS}, pos, delta};
  // The parent is asked before anything changes. The step below uses nm.iDelta, not delta, so a
  // new step the handler writes into nm counts.
  if (SendNotifyHeader(nm.hdr) != 0 || !m_widget) return;  // the parent refused the step
  long long next = static_cast<long long>(pos) + nm.iDelta;
  // Wrapping lands on the opposite limit whatever the overshoot: with 0 to 100, 98 and a step of 5
  // give 0, or 100 without UDS_WRAP.
  if (next > high) next = (m_dwStyle & UDS_WRAP) ? low : high;
  if (next < low) next = (m_dwStyle & UDS_WRAP) ? high : low;
  arrows->pos = int(next);
  // The buddy is written before the report, so the parent's handler already finds the new text
  // there.
  WriteBuddy(arrows->pos);
  ReportScroll(SB_THUMBPOSITION, UINT(arrows->pos), !(m_dwStyle & UDS_HORZ));
}

// Comes once at the end of a mouse press, however many repeats it had, and after each arrow key.
void CSpinButtonCtrl::OnRelease() {
  if (Arrows()) ReportScroll(SB_ENDSCROLL, UINT(Arrows()->pos), !(m_dwStyle & UDS_HORZ));
}
