/*
 * Plays a user's part in dialogs, message boxes, common dialogs and popup menus, so GUI code that
 * waits for an answer can run unattended. A DialogScript collects steps as closures, and Run plays
 * them on the dialog once it is open. UiScript queues those scripts and the expected answers, and
 * installs hooks that take the front entry of the matching queue each time something is shown.
 * Something shown with an empty queue fails the test, and so does an entry still queued when
 * Verify runs. The hooks are global and hold a pointer to the UiScript, so it must live as long as
 * they are installed.
 */
#include "platform/test/uiscript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>

#include "platform/base/paths.h"
#include "platform/ui/colordialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/spinbuttonctrl.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

namespace hmi::test {

namespace {
// Finds a control the way a user could reach it: it must exist, be enabled and not be hidden. On
// null the failure has already been reported, which is why several callers stay silent about a
// null widget.
QWidget* ControlOf(CDialog& dialog, int id, const std::string& name) {
  CWnd* control = dialog.GetDlgItem(id);
  if (!control || !control->GetQWidget()) {
    ADD_FAILURE() << "dialog " << name << " has no control " << id;
    return nullptr;
  }
  QWidget* widget = control->GetQWidget();
  // isHidden tells whether the control itself was hidden. One that is invisible only because its
  // parent is not shown still passes.
  if (!widget->isEnabled() || widget->isHidden()) {
    ADD_FAILURE() << "control " << id << " of dialog " << name << " is disabled or hidden";
    return nullptr;
  }
  // A click would move the focus too, so the control left behind gets its focus-out handling
  // before the step goes on.
  widget->setFocus(Qt::MouseFocusReason);
  return widget;
}

// The item of a list or tree control with this text (any level of a tree).
QTreeWidgetItem* TreeItem(QTreeWidget* tree, const QString& text) {
  // MatchFixedString ignores case. When several items have the text, the first one found is used.
  auto found = tree->findItems(text, Qt::MatchFixedString | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// A user's click on an item: it becomes the current and only selected one.
void ChooseTreeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Qt emits itemClicked for mouse input only, not for setCurrentItem, so handlers of the click
  // need it emitted here.
  emit tree->itemClicked(item, 0);
}

QAbstractSlider::SliderAction ActionOf(UINT code) {
  switch (code) {
    case SB_LINEUP: return QAbstractSlider::SliderSingleStepSub;
    case SB_LINEDOWN: return QAbstractSlider::SliderSingleStepAdd;
    case SB_PAGEUP: return QAbstractSlider::SliderPageStepSub;
    case SB_PAGEDOWN: return QAbstractSlider::SliderPageStepAdd;
    case SB_TOP: return QAbstractSlider::SliderToMinimum;
    case SB_BOTTOM: return QAbstractSlider::SliderToMaximum;
    // Codes without a slider action, such as thumb tracking, end here, and Scroll reports them as
    // a failure.
    default: return QAbstractSlider::SliderNoAction;
  }
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point) {
  // The button state is the one after the event: left held after a press, nothing held after a
  // release.
  QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}
}  // namespace

DialogScript& DialogScript::Type(int id, const char* text) {
  // The step runs later, perhaps after the script was moved and the caller's text is gone, so it
  // captures copies and not this or the pointer. The other steps do the same.
  std::string name = m_name, value = text;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    QString qtext = hmi::ui::ToQt(value.c_str());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->setText(qtext);
      // setText emits textChanged but not textEdited, which Qt keeps for user edits; handlers of
      // typing would otherwise miss the change. The editable combo box below needs the same.
      emit line->textEdited(qtext);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
      multi->setPlainText(qtext);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
      rich->selectAll();
      // Inserting over the full selection replaces the old text.
      rich->textCursor().insertText(qtext);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
      combo->lineEdit()->setText(qtext);
      emit combo->lineEdit()->textEdited(qtext);
    } else if (widget) {
      // Reached with a null widget too, but ControlOf has reported that already, so only a wrong
      // kind of control is told here.
      ADD_FAILURE() << "control " << id << " of dialog " << name << " takes no typing";
    }
  });
  return *this;
}

// Sends real key events, where Type sets the whole text at once, so the edit's own key handling
// sees each character in turn.
DialogScript& DialogScript::TypeKeys(int id, const char* utf8) {
  std::string name = m_name, value = utf8;
  m_steps.push_back([=](CDialog& dialog) {
    auto* line = qobject_cast<QLineEdit*>(ControlOf(dialog, id, name));
    if (!line) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " is no single-line edit";
      return;
    }
    line->setFocus();
    line->clear();
    // UTF-32 gives one element per code point. A character beyond U+FFFF, two units in a QString,
    // is thus sent in one key press and not as two halves.
    const std::u32string characters = QString::fromUtf8(value.c_str()).toStdU32String();
    for (char32_t c : characters) {
      const QString text = QString::fromUcs4(&c, 1);
      // The key code is unknown on purpose of the call: the edit inserts the event's text, so no
      // keyboard layout is needed.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QCoreApplication::sendEvent(line, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
      QCoreApplication::sendEvent(line, &release);
    }
  });
  return *this;
}

DialogScript& DialogScript::Choose(int id, int index) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A failed ASSERT returns from this closure only. The rest of the script still runs, with
      // the test marked as failed.
      ASSERT_LT(index, combo->count()) << "combo box " << id << " of dialog " << name;
      combo->setCurrentIndex(index);
      // activated is emitted for a user's choice only, not for setCurrentIndex. It goes out even
      // when the index was current already, as when a user picks the same entry again.
      emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      ASSERT_LT(index, list->count()) << "list box " << id << " of dialog " << name;
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      tabs->setCurrentIndex(index);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      // The index counts top-level items; a nested item can be reached by its text.
      ASSERT_LT(index, tree->topLevelItemCount()) << "list or tree " << id << " of dialog " << name;
      ChooseTreeItem(tree, tree->topLevelItem(index));
    } else if (widget) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " has no entries to choose";
    }
  });
  return *this;
}

DialogScript& DialogScript::Choose(int id, const char* text) {
  std::string name = m_name, value = text;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    QString qtext = hmi::ui::ToQt(value.c_str());
    // Stays -1 when the text is not found, when the control is of another kind, and when there is
    // no control; each ends in the failure below.
    int index = -1;
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      if (QTreeWidgetItem* item = TreeItem(tree, qtext)) ChooseTreeItem(tree, item);
      else ADD_FAILURE() << "control " << id << " of dialog " << name << " has no entry \"" << value << "\"";
      // Trees are finished here, since a nested item has no single row index to carry on with.
      return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) index = combo->findText(qtext, Qt::MatchFixedString);
    else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      // As in a tree, case is ignored and the first match wins.
      auto found = list->findItems(qtext, Qt::MatchFixedString);
      if (!found.isEmpty()) index = list->row(found.first());
    }
    if (index < 0) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " has no entry \"" << value << "\"";
      return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    } else {
      // Cannot be null: a non-negative index came from either the combo box or the list, and the
      // combo box was handled above.
      qobject_cast<QListWidget*>(widget)->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
  });
  return *this;
}

DialogScript& DialogScript::DoubleClick(int id, const char* text) {
  std::string name = m_name, value = text;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    QString qtext = hmi::ui::ToQt(value.c_str());
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      if (QTreeWidgetItem* item = TreeItem(tree, qtext)) {
        // The first click of a double click selects, so the selection is in place before the
        // double-click handler reads it.
        ChooseTreeItem(tree, item);
        emit tree->itemDoubleClicked(item, 0);
        return;
      }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      auto found = list->findItems(qtext, Qt::MatchFixedString);
      if (!found.isEmpty()) {
        list->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
        emit list->itemDoubleClicked(found.first());
        return;
      }
    }
    // A missing entry and a control that is neither tree nor list both fall through to this one
    // report.
    if (widget) ADD_FAILURE() << "control " << id << " of dialog " << name << " has no entry \"" << value << "\"";
  });
  return *this;
}

DialogScript& DialogScript::Scroll(int id, UINT code) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    auto* slider = qobject_cast<QAbstractSlider*>(ControlOf(dialog, id, name));
    if (!slider || ActionOf(code) == QAbstractSlider::SliderNoAction) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " takes no scroll action " << code;
      return;
    }
    // Works as the arrow, page or end keys would: the slider moves by its own step and emits
    // actionTriggered.
    slider->triggerAction(ActionOf(code));
  });
  return *this;
}

DialogScript& DialogScript::Drag(int id, int position) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    auto* slider = qobject_cast<QAbstractSlider*>(ControlOf(dialog, id, name));
    if (!slider) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " has no thumb";
      return;
    }
    // Down, move, up is the order of a real drag, so handlers of sliderPressed, sliderMoved and
    // sliderReleased run in turn. Qt keeps the position within the slider's range.
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
  });
  return *this;
}

// The sign gives the direction and the size the number of clicks: 3 clicks the up arrow three
// times, -2 the down arrow twice, 0 does nothing.
DialogScript& DialogScript::Spin(int id, int clicks) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    auto* control = dynamic_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(id));
    if (!widget) return;
    if (!control) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " is no spin button";
      return;
    }
    // The up arrow is the top half (the right half of a horizontal pair).
    bool horizontal = (control->GetStyle() & UDS_HORZ) != 0;
    // Aims at the middle of each half. A vertical pair 16 wide and 24 high gets its up click at
    // (8, 6) and its down click at (8, 18).
    int w = widget->width(), h = widget->height();
    QPoint up = horizontal ? QPoint(w * 3 / 4, h / 2) : QPoint(w / 2, h / 4);
    QPoint down = horizontal ? QPoint(w / 4, h / 2) : QPoint(w / 2, h * 3 / 4);
    // A click's handler may close the dialog, so the loop checks before each click that the dialog
    // still runs.
    for (int i = 0; i < std::abs(clicks) && dialog.IsModalRunning(); ++i) {
      QPoint at = clicks > 0 ? up : down;
      SendMouse(widget, QEvent::MouseButtonPress, at);
      SendMouse(widget, QEvent::MouseButtonRelease, at);
    }
  });
  return *this;
}

DialogScript& DialogScript::Check(int id, bool on) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(dialog, id, name));
    if (!button || !button->isCheckable()) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " is no check box or radio button";
      return;
    }
    // Clicks rather than sets the state, so the click handlers run; a button already in the wanted
    // state is not touched. A three-state box may need more than one click. The bound ends the
    // loop for a button that clicking does not change, such as the checked radio button of a
    // group.
    for (int clicks = 0; button->isChecked() != on && clicks < 3; ++clicks) button->click();
  });
  return *this;
}

DialogScript& DialogScript::Click(int id) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    // click runs the handlers before it returns, so a step such as Ok may have ended the dialog by
    // then.
    if (auto* button = qobject_cast<QAbstractButton*>(ControlOf(dialog, id, name))) button->click();
  });
  return *this;
}

DialogScript& DialogScript::Ok() { return Click(IDOK); }
DialogScript& DialogScript::Cancel() { return Click(IDCANCEL); }

DialogScript& DialogScript::Page(int index) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    // Looks the tab bar up by its object name, not by a control id, so ControlOf's checks and
    // focus change do not apply.
    auto* tabs = dialog.GetQWidget()->findChild<QTabBar*>("sheetTabs");
    if (!tabs || index >= tabs->count()) {
      ADD_FAILURE() << "dialog " << name << " has no page " << index;
      return;
    }
    tabs->setCurrentIndex(index);
  });
  return *this;
}

// Takes any closure as a step, for checks or actions the other steps do not offer. It runs in its
// place in the order.
DialogScript& DialogScript::Then(std::function<void(CDialog&)> step) {
  m_steps.push_back(std::move(step));
  return *this;
}

void DialogScript::Run(CDialog& dialog) const {
  for (const auto& step : m_steps) {
    // Checked before each step and not after the last, so the final step may close the dialog
    // while an earlier one may not.
    if (!dialog.IsModalRunning()) {
      ADD_FAILURE() << "dialog " << m_name << " closed before its script ended";
      return;
    }
    step(dialog);
  }
}

void DialogScript::RunModeless(CDialog& dialog) const {
  for (const auto& step : m_steps) {
    // A modeless dialog has no modal loop to ask about, so an existing, visible window stands for
    // "still open".
    if (!dialog.IsWindow() || !dialog.IsWindowVisible()) {
      ADD_FAILURE() << "dialog " << m_name << " closed before its script ended";
      return;
    }
    step(dialog);
  }
}

// Installs all hooks at once. Each captures this, and the destructor resets the whole set, so two
// UiScripts alive together would replace each other's hooks.
UiScript::UiScript() {
  auto& hooks = hmi::ui::Hooks();
  hooks.modal = [this](CDialog& dialog) {
    std::string name = static_cast<LPCTSTR>(dialog.ScriptName());
    if (m_dialogs.empty()) {
      ADD_FAILURE() << "dialog " << name << " opened without a script";
      return;
    }
    // Taken out of the queue before it runs: a step may open another dialog, which enters this
    // hook again and must find the next script at the front.
    DialogScript script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    if (script.Name() != name) {
      ADD_FAILURE() << "dialog " << name << " opened where the script expects " << script.Name();
      return;
    }
    script.Run(dialog);
    // A script has to end with a step that closes the dialog, such as Ok or Cancel.
    if (dialog.IsModalRunning()) ADD_FAILURE() << "dialog " << name << " left open by its script";
  };
  hooks.messageBox = [this](LPCTSTR marked, LPCTSTR caption, UINT type) {
    // Scripts expect the text with a named path as its bytes are held; what
    // the user reads is kept beside it.
    const std::string held = hmi::UnmarkedText(marked ? marked : "");
    LPCTSTR text = held.c_str();
    int answer = IDOK;
    if (m_expectedBoxes.empty()) {
      ADD_FAILURE() << "unexpected message box: " << text;
      // An unexpected box gets the declining answer its buttons offer: No for Yes/No, Cancel where
      // there is one, otherwise OK. The code under test then goes on without a consent nobody
      // scripted.
      if ((type & MB_TYPEMASK) == MB_YESNO) answer = IDNO;
      if ((type & MB_TYPEMASK) == MB_OKCANCEL || (type & MB_TYPEMASK) == MB_YESNOCANCEL) answer = IDCANCEL;
    } else {
      // Copied and removed first, because whileShown may bring up another box that needs the next
      // entry.
      ExpectedBox expected = m_expectedBoxes.front();
      m_expectedBoxes.pop_front();
      EXPECT_EQ(expected.text, text) << "message box text";
      // The scripted answer is given even when the text differs, so a wrong text does not also
      // change the path the code takes.
      answer = expected.answer;
      if (expected.whileShown) expected.whileShown();
    }
    // Recorded after whileShown, so a box shown from within it stands before this one in the list.
    m_boxes.push_back({held, caption ? caption : "", type, answer, hmi::ShownText(marked ? marked : "")});
    return answer;
  };
  hooks.fileDialog = [this](CFileDialog& dialog) {
    // Filter and flags are kept for every file dialog, even an unexpected or cancelled one, so a
    // test can check them afterwards.
    m_fileFilters.emplace_back(dialog.Filter().GetString());
    m_fileFlags.push_back(dialog.m_ofn.Flags);
    if (m_files.empty()) {
      ADD_FAILURE() << (dialog.IsOpenDialog() ? "open" : "save") << " file dialog shown without a script";
      return IDCANCEL;
    }
    ExpectedChoice choice = m_files.front();
    m_files.pop_front();
    // On any other answer the dialog keeps the path it came with, as after a user's Cancel.
    if (choice.answer == IDOK) dialog.SetPathName(choice.text.c_str());
    return choice.answer;
  };
  hooks.colorDialog = [this](CColorDialog& dialog) {
    if (m_colors.empty()) {
      ADD_FAILURE() << "colour dialog shown without a script";
      return IDCANCEL;
    }
    ExpectedChoice choice = m_colors.front();
    m_colors.pop_front();
    if (choice.answer == IDOK) dialog.SetCurrentColor(choice.value);
    return choice.answer;
  };
  hooks.printDialog = [this](CPrintDialog& dialog) {
    if (m_prints.empty()) {
      ADD_FAILURE() << "print dialog shown without a script";
      return IDCANCEL;
    }
    ExpectedChoice choice = m_prints.front();
    m_prints.pop_front();
    if (choice.answer != IDOK) return choice.answer;
    dialog.SetOutputFile(choice.text.c_str());
    // Starts from "print everything"; a page range is switched on again below only when the script
    // gives one.
    dialog.m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (choice.from > 0) {
      // With a dialog that allows pages 1 to 4, a script for 2 to 5 fails here because 5 is above
      // 4. The range is still stored, so printing goes on with it.
      EXPECT_FALSE(choice.from < dialog.m_pd.nMinPage || choice.to > dialog.m_pd.nMaxPage || choice.from > choice.to)
          << "print dialog: pages " << choice.from << " to " << choice.to << " outside " << dialog.m_pd.nMinPage
          << " to " << dialog.m_pd.nMaxPage;
      dialog.m_pd.Flags |= PD_PAGENUMS;
      dialog.m_pd.nFromPage = WORD(choice.from);
      dialog.m_pd.nToPage = WORD(choice.to);
    }
    return IDOK;
  };
  hooks.popupMenu = [this](CMenu& menu, UINT, POINT, CWnd*) -> UINT {
    if (m_popups.empty()) {
      ADD_FAILURE() << "popup menu shown without a script";
      return 0;
    }
    UINT id = m_popups.front();
    m_popups.pop_front();
    // A scripted 0 means the user closes the menu without choosing.
    if (id == 0) return 0;
    QAction* item = menu.FindAction(id);
    // A user could not pick a disabled or invisible item, so scripting one is a failure and counts
    // as no choice.
    if (!item || !item->isEnabled() || !item->isVisible()) {
      ADD_FAILURE() << "popup menu has no enabled item " << id;
      return 0;
    }
    return id;
  };
}

// Reports what is left first, then puts default hooks back, because the installed ones would keep
// pointing at this destroyed object.
UiScript::~UiScript() {
  Verify();
  hmi::ui::Hooks() = hmi::ui::UiHooks();
}

// The result refers to the script inside the queue, so steps are chained onto it before the dialog
// opens; the hook moves it out then. Scripts are used in the order they were added.
DialogScript& UiScript::Dialog(const char* name) {
  m_dialogs.emplace_back(name);
  return m_dialogs.back();
}

void UiScript::MessageBox(const char* text, int answer) { m_expectedBoxes.push_back({text, answer, nullptr}); }

void UiScript::MessageBox(const char* text, int answer, std::function<void()> whileShown) {
  m_expectedBoxes.push_back({text, answer, std::move(whileShown)});
}

// A null path is stored as empty text. The zeros fill the colour and page fields that a file
// dialog does not use.
void UiScript::FileDialog(const char* path, int answer) { m_files.push_back({path ? path : "", 0, 0, 0, answer}); }

void UiScript::ColorDialog(COLORREF color, int answer) { m_colors.push_back({"", color, 0, 0, answer}); }

// A from of 0 or less means no page range, so the whole document is printed.
void UiScript::PrintDialog(const char* path, int from, int to, int answer) {
  m_prints.push_back({path ? path : "", 0, from, to, answer});
}

void UiScript::PopupMenu(UINT id) { m_popups.push_back(id); }

// Reports each entry that was not used and then empties the queues. A test may call it midway; the
// destructor's call then reports only what was added since.
void UiScript::Verify() {
  for (const auto& script : m_dialogs) ADD_FAILURE() << "dialog " << script.Name() << " never opened";
  for (const auto& box : m_expectedBoxes) ADD_FAILURE() << "message box never shown: " << box.text;
  for (const auto& file : m_files) ADD_FAILURE() << "file dialog never shown: " << file.text;
  if (!m_colors.empty()) ADD_FAILURE() << m_colors.size() << " colour dialog(s) never shown";
  for (const auto& print : m_prints) ADD_FAILURE() << "print dialog never shown: " << print.text;
  for (UINT id : m_popups) ADD_FAILURE() << "popup menu never shown (item " << id << ")";
  m_dialogs.clear();
  m_expectedBoxes.clear();
  m_files.clear();
  m_colors.clear();
  m_prints.clear();
  m_popups.clear();
}

}  // namespace hmi::test
