/*
 * Puts one CButton class over three kinds of Qt widget, chosen at creation from the type bits of
 * the style. User clicks arrive through Qt's clicked signal in OnUserClick, which corrects the
 * state Qt has already changed and then notifies the owner. Arrow keys in a dialog can enter the
 * same path without a Qt click. State set through SetCheck stays silent, so code can change
 * buttons without setting off handlers.
 */
#include "platform/ui/button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/dialog.h"
#include "platform/ui/uitext.h"

namespace {
// Check boxes and radio buttons with the original's indicator: a 13-pixel
// box and 4 pixels to the caption, which the templates' widths allow for.
class DialogButtonStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return 13;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing: return 4;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

QStyle* ButtonStyle() {
  // QWidget::setStyle takes no ownership, so one instance can serve all the check boxes and radio
  // buttons.
  static QStyle* style = new DialogButtonStyle;  // lives as long as the program
  return style;
}
}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  QString caption = hmi::ui::ToQt(lpszCaption);
  QWidget* widget = nullptr;
  // The type is a number within the masked bits, not a set of flags, so it is compared whole.
  switch (dwStyle & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* box = new QCheckBox(caption);
      box->setTristate((dwStyle & BS_TYPEMASK) == BS_3STATE || (dwStyle & BS_TYPEMASK) == BS_AUTO3STATE);
      box->setStyle(ButtonStyle());
      widget = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = new QRadioButton(caption);
      radio->setAutoExclusive(false);  // the group runs from WS_GROUP to WS_GROUP, not by Qt parent
      radio->setStyle(ButtonStyle());
      widget = radio;
      break;
    }
    case BS_GROUPBOX: {
      auto* group = new QGroupBox(caption);
      // Lets clicks inside the frame reach the widgets that lie beneath the box.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = group;
      break;
    }
    default: {
      auto* push = new QPushButton(caption);
      // Otherwise Qt would make a push button in a QDialog the default as soon as it gets the
      // focus.
      push->setAutoDefault(false);
      push->setDefault((dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      widget = push;
      break;
    }
  }
  BOOL ok = CreateControl(widget, dwStyle, rect, pParentWnd, nID);
  // A group box is no QAbstractButton, so the cast gives null and it reports no clicks.
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    QObject::connect(button, &QAbstractButton::clicked, button, [this] { OnUserClick(); });
  return ok;
}

QAbstractButton* CButton::Button() const { return qobject_cast<QAbstractButton*>(m_widget.data()); }

BOOL CButton::IsRadio() const {
  UINT kind = GetButtonStyle();
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void CButton::OnUserClick() {
  UINT kind = GetButtonStyle();
  if (kind == BS_AUTORADIOBUTTON) {
    // With auto-exclusion off, Qt unchecks a checked radio button on a second click; this sets it
    // back to checked.
    SetCheck(BST_CHECKED);
    // Clear the other radio buttons of the group.
    for (CWnd* wnd : hmi::ui::DialogGroupOf(*this)) {
      auto* other = dynamic_cast<CButton*>(wnd);
      // The group may contain this button itself, so it is left out by comparing widgets.
      if (other && other->GetQWidget() != m_widget && other->IsRadio()) other->SetCheck(BST_UNCHECKED);
    }
  } else if (kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE) {
    // Buttons without AUTO keep their state; the owner sets it.
    QSignalBlocker quiet(Button());
    // Qt toggled the button before the signal came: a BS_CHECKBOX that was off is now on, and
    // flipping it again shows it off.
    Button()->setChecked(!Button()->isChecked());
  }
  // Sent last, so that a handler calling GetCheck reads the settled state of the whole group.
  SendNotify(m_nID, BN_CLICKED);
}

void CButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool back = nChar == VK_LEFT || nChar == VK_UP;
  auto* dialog = dynamic_cast<CDialog*>(GetParent());
  if (!dialog || !(back || nChar == VK_RIGHT || nChar == VK_DOWN)) return CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  auto* next = dynamic_cast<CButton*>(dialog->GetNextDlgGroupItem(this, back));
  // When the next item is not a button, or is this one, the key is used up without effect.
  if (!next || next->GetQWidget() == m_widget) return;
  dialog->GotoDlgCtrl(next);
  // No Qt click happens here, which works because OnUserClick checks an automatic radio button
  // outright instead of toggling it. One already checked only gets the focus and sends no
  // BN_CLICKED.
  if (next->GetButtonStyle() == BS_AUTORADIOBUTTON && next->GetCheck() != BST_CHECKED) next->OnUserClick();
}

int CButton::GetCheck() const {
  auto* box = qobject_cast<QCheckBox*>(m_widget.data());
  // The partial state is tested first because isChecked is also true for a partly checked box.
  if (box) return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : box->isChecked() ? 1 : 0;
  return Button() && Button()->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
  QSignalBlocker quiet(m_widget.data());
  if (auto* box = qobject_cast<QCheckBox*>(m_widget.data())) {
    box->setCheckState(nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked : nCheck ? Qt::Checked : Qt::Unchecked);
  } else if (Button() && Button()->isCheckable()) {
    // A radio button has two states, so BST_INDETERMINATE (2) checks it like any other nonzero
    // value.
    Button()->setChecked(nCheck != 0);
  }
}

void CButton::SetWindowText(LPCTSTR lpszString) {
  if (Button()) Button()->setText(hmi::ui::ToQt(lpszString));
  else if (auto* group = qobject_cast<QGroupBox*>(m_widget.data())) group->setTitle(hmi::ui::ToQt(lpszString));
}

// With neither a button nor a group box behind it, rString keeps its old content.
void CButton::GetWindowText(CString& rString) const {
  if (Button()) rString = hmi::ui::FromQt(Button()->text());
  else if (auto* group = qobject_cast<QGroupBox*>(m_widget.data())) rString = hmi::ui::FromQt(group->title());
}

void CButton::SetBitmap(const QImage& image) {
  if (!Button()) return;
  Button()->setText(QString());
  Button()->setIcon(QPixmap::fromImage(image));
  // Without this Qt would shrink a larger picture to the style's default icon size.
  Button()->setIconSize(image.size());
}
