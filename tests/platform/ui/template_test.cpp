// Checks every registered dialog template: control ids are unique, controls
// lie inside the dialog, fields do not overlap one another, every caption
// fits its control in the dialog's font, and Escape and Enter reach the
// dialog whatever control holds the focus.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>

#include "platform/ui/dialog.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

using hmi::ui::CtlKind;
using hmi::ui::DlgItem;

namespace {
// Labels and group frames may enclose or touch fields, and a spin button
// placed on its buddy may lie over it; everything else is a field.
bool IsField(const DlgItem& item) {
  if (item.kind == CtlKind::Static) return false;
  if (item.kind == CtlKind::Spin && (item.style & UDS_AUTOBUDDY) && (item.style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
    return false;
  return !(item.kind == CtlKind::Button && (item.style & BS_TYPEMASK) == BS_GROUPBOX);
}

bool Overlap(const DlgItem& a, const DlgItem& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// A combo box's height is its open list's: only its closed line counts.
DlgItem Footprint(DlgItem item) {
  if (item.kind == CtlKind::ComboBox) item.cy = 12;
  return item;
}
}  // namespace

TEST(DialogTemplates, EveryTemplateIsWellFormed) {
  const auto& all = hmi::ui::AllDialogTemplates();
  ASSERT_FALSE(all.empty());
  std::set<UINT> templateIds;
  for (const hmi::ui::DlgTemplate* t : all) {
    SCOPED_TRACE(t->name);
    EXPECT_TRUE(templateIds.insert(t->id).second) << "template id used twice";
    std::set<int> ids;
    for (std::size_t i = 0; i < t->count; ++i) {
      const DlgItem& item = t->items[i];
      if (item.id != hmi::ui::IDC_STATIC) {
        EXPECT_TRUE(ids.insert(item.id).second) << "control id " << item.id << " twice";
      }
      EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + item.cx <= t->cx && item.y + Footprint(item).cy <= t->cy)
          << "control " << item.id << " outside the dialog";
      for (std::size_t j = i + 1; j < t->count; ++j) {
        const DlgItem& other = t->items[j];
        if (IsField(item) && IsField(other)) {
          EXPECT_FALSE(Overlap(Footprint(item), Footprint(other)))
              << "controls " << item.id << " and " << other.id << " overlap";
        }
      }
    }
  }
}

namespace {
// The controls a template made, in template order.
class CProbeDialog : public CDialog {
 public:
  using CDialog::Controls;
};

// Templates laid out too tight for any installed face at the template's
// size; each names why. None so far.
const std::set<std::string> kTooTight = {};

// The text as drawn: mnemonic marks taken out.
QString Shown(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

bool IsTextStatic(const DlgItem& item) { return item.kind == CtlKind::Static && (item.style & 0x1F) <= SS_RIGHT; }

// Width the caption needs: the text, and the indicator with its spacing
// for check boxes and radio buttons.
int NeededWidth(QWidget* w, const QString& text) {
  int needed = QFontMetrics(w->font()).horizontalAdvance(text);
  QStyle* style = w->style();
  if (qobject_cast<QCheckBox*>(w))
    needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
  if (qobject_cast<QRadioButton*>(w))
    needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
  return needed;
}
}  // namespace

TEST(DialogTemplates, EveryCaptionFitsItsControl) {
  for (const hmi::ui::DlgTemplate* t : hmi::ui::AllDialogTemplates()) {
    SCOPED_TRACE(t->name);
    CProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(t->id));
    ASSERT_EQ(dlg.Controls().size(), t->count);
    for (std::size_t i = 0; i < t->count; ++i) {
      const DlgItem& item = t->items[i];
      if (!item.caption || !*item.caption) continue;
      if (!IsTextStatic(item) && item.kind != CtlKind::Button) continue;
      if (item.kind == CtlKind::Button && (item.style & BS_BITMAP)) continue;
      QWidget* w = dlg.Controls()[i]->GetQWidget();
      const QString text = Shown(QString::fromLatin1(item.caption));
      const int needed = NeededWidth(w, text);
      bool fits = needed <= w->width();
      // A label of more than one line wraps at word breaks.
      if (!fits && IsTextStatic(item) && w->height() >= 2 * QFontMetrics(w->font()).height()) {
        QRect wrapped = QFontMetrics(w->font()).boundingRect(QRect(0, 0, w->width(), 1 << 20), Qt::TextWordWrap, text);
        fits = wrapped.width() <= w->width() && wrapped.height() <= w->height();
      }
      if (kTooTight.count(t->name)) continue;
      EXPECT_TRUE(fits) << "\"" << item.caption << "\" (control " << item.id << ") needs " << needed
                        << " pixels, has " << w->width();
    }
    dlg.DestroyWindow();
  }
}

namespace {
// A dialog that notes how its keys ended it and stays shown for the next key.
class CKeyProbe : public CProbeDialog {
 public:
  int m_ended = 0;
  void OnOK() override { m_ended = IDOK; }
  void OnCancel() override { m_ended = IDCANCEL; }
  int Press(int key, QWidget* to) {
    m_ended = 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? "\x1b" : "\r");
    QCoreApplication::sendEvent(to, &press);
    return m_ended;
  }
};

// Controls that take Enter for themselves: a push button is clicked by it,
// an editable multi-line text makes a new line.
bool OwnsEnter(QWidget* w) {
  auto* push = qobject_cast<QPushButton*>(w);
  auto* plain = qobject_cast<QPlainTextEdit*>(w);
  auto* rich = qobject_cast<QTextEdit*>(w);
  return (push && !push->isCheckable()) || (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly());
}
}  // namespace

// Every control that takes the focus leaves Escape and Enter to its dialog:
// Escape cancels, and Enter does what it does with no control focused (the
// default button's command).
TEST(DialogTemplates, EscapeAndEnterReachTheDialogWhateverControlHasTheFocus) {
  for (const hmi::ui::DlgTemplate* t : hmi::ui::AllDialogTemplates()) {
    SCOPED_TRACE(t->name);
    CKeyProbe dlg;
    ASSERT_TRUE(dlg.Create(t->id));
    QWidget* window = dlg.GetQWidget();
    if (QWidget* focus = window->focusWidget()) focus->clearFocus();
    const int enter = dlg.Press(Qt::Key_Return, window);
    for (std::size_t i = 0; i < t->count; ++i) {
      CWnd& control = *dlg.Controls()[i];
      QWidget* w = control.GetQWidget();
      if (!w || w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || w->isHidden()) continue;
      dlg.GotoDlgCtrl(&control);
      QWidget* focus = window->focusWidget();
      if (!focus || (focus != w && !w->isAncestorOf(focus))) continue;
      EXPECT_EQ(dlg.Press(Qt::Key_Escape, focus), IDCANCEL) << "Escape on control " << t->items[i].id;
      if (!OwnsEnter(w))
        EXPECT_EQ(dlg.Press(Qt::Key_Return, focus), enter) << "Enter on control " << t->items[i].id;
    }
    dlg.DestroyWindow();
  }
}

TEST(DialogTemplates, BaseUnitsComeFromTheDialogFont) {
  const hmi::ui::DialogBaseUnits system = hmi::ui::BaseUnitsOf();
  EXPECT_GE(system.cx, 5);
  EXPECT_LE(system.cx, 7);
  EXPECT_GE(system.cy, 12);
  EXPECT_LE(system.cy, 14);
  EXPECT_EQ(hmi::ui::DialogFont().family(), "Liberation Sans");
  EXPECT_EQ(hmi::ui::DialogFont().pointSizeF(), 8.0);
  EXPECT_EQ(hmi::ui::DialogFont().stretch(), 90);
  const hmi::ui::DlgItem none[] = {{CtlKind::Static, hmi::ui::IDC_STATIC, "x", 0, 0, 4, 8, 0}};
  const hmi::ui::DlgTemplate large{"IDD_LARGE", 1, "Large", 100, 50, none, 1, "System", 10};
  const hmi::ui::DlgTemplate arial{"IDD_ARIAL", 2, "Arial", 100, 50, none, 1, "Arial", 8};
  EXPECT_TRUE(hmi::ui::DialogFont(&large).bold());
  EXPECT_EQ(hmi::ui::DialogFont(&large).pointSizeF(), 10.0);
  EXPECT_GT(hmi::ui::BaseUnitsOf(&large).cx, system.cx);
  EXPECT_GT(hmi::ui::BaseUnitsOf(&large).cy, system.cy);
  EXPECT_EQ(hmi::ui::BaseUnitsOf(&arial).cx, system.cx);
  // A dialog unit is a quarter of the width and an eighth of the height, rounded.
  EXPECT_EQ(hmi::ui::DluToPixelX(4, &large), hmi::ui::BaseUnitsOf(&large).cx);
  EXPECT_EQ(hmi::ui::DluToPixelY(8, &large), hmi::ui::BaseUnitsOf(&large).cy);
  EXPECT_EQ(hmi::ui::DluToPixelX(2), (2 * system.cx + 2) / 4);
}
