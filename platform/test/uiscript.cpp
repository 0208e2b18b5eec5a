#include "platform/test/uiscript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>

#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/uitext.h"

namespace hmi::test {

namespace {
QWidget* ControlOf(CDialog& dialog, int id, const std::string& name) {
  CWnd* control = dialog.GetDlgItem(id);
  if (!control || !control->GetQWidget()) {
    ADD_FAILURE() << "dialog " << name << " has no control " << id;
    return nullptr;
  }
  QWidget* widget = control->GetQWidget();
  if (!widget->isEnabled() || widget->isHidden()) {
    ADD_FAILURE() << "control " << id << " of dialog " << name << " is disabled or hidden";
    return nullptr;
  }
  widget->setFocus(Qt::MouseFocusReason);
  return widget;
}
}  // namespace

DialogScript& DialogScript::Type(int id, const char* text) {
  std::string name = m_name, value = text;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    QString qtext = hmi::ui::ToQt(value.c_str());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->setText(qtext);
      emit line->textEdited(qtext);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
      multi->setPlainText(qtext);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
      combo->lineEdit()->setText(qtext);
      emit combo->lineEdit()->textEdited(qtext);
    } else if (widget) {
      ADD_FAILURE() << "control " << id << " of dialog " << name << " takes no typing";
    }
  });
  return *this;
}

DialogScript& DialogScript::Choose(int id, int index) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    QWidget* widget = ControlOf(dialog, id, name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      ASSERT_LT(index, combo->count()) << "combo box " << id << " of dialog " << name;
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      ASSERT_LT(index, list->count()) << "list box " << id << " of dialog " << name;
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      tabs->setCurrentIndex(index);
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
    int index = -1;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) index = combo->findText(qtext, Qt::MatchFixedString);
    else if (auto* list = qobject_cast<QListWidget*>(widget)) {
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
      qobject_cast<QListWidget*>(widget)->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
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
    for (int clicks = 0; button->isChecked() != on && clicks < 3; ++clicks) button->click();
  });
  return *this;
}

DialogScript& DialogScript::Click(int id) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    if (auto* button = qobject_cast<QAbstractButton*>(ControlOf(dialog, id, name))) button->click();
  });
  return *this;
}

DialogScript& DialogScript::Ok() { return Click(IDOK); }
DialogScript& DialogScript::Cancel() { return Click(IDCANCEL); }

DialogScript& DialogScript::Page(int index) {
  std::string name = m_name;
  m_steps.push_back([=](CDialog& dialog) {
    auto* tabs = dialog.GetQWidget()->findChild<QTabBar*>("sheetTabs");
    if (!tabs || index >= tabs->count()) {
      ADD_FAILURE() << "dialog " << name << " has no page " << index;
      return;
    }
    tabs->setCurrentIndex(index);
  });
  return *this;
}

DialogScript& DialogScript::Then(std::function<void(CDialog&)> step) {
  m_steps.push_back(std::move(step));
  return *this;
}

void DialogScript::Run(CDialog& dialog) const {
  for (const auto& step : m_steps) {
    if (!dialog.IsModalRunning()) {
      ADD_FAILURE() << "dialog " << m_name << " closed before its script ended";
      return;
    }
    step(dialog);
  }
}

UiScript::UiScript() {
  auto& hooks = hmi::ui::Hooks();
  hooks.modal = [this](CDialog& dialog) {
    std::string name = static_cast<LPCTSTR>(dialog.ScriptName());
    if (m_dialogs.empty()) {
      ADD_FAILURE() << "dialog " << name << " opened without a script";
      return;
    }
    DialogScript script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    if (script.Name() != name) {
      ADD_FAILURE() << "dialog " << name << " opened where the script expects " << script.Name();
      return;
    }
    script.Run(dialog);
    if (dialog.IsModalRunning()) ADD_FAILURE() << "dialog " << name << " left open by its script";
  };
  hooks.messageBox = [this](LPCTSTR text, LPCTSTR caption, UINT type) {
    int answer = IDOK;
    if (m_expectedBoxes.empty()) {
      ADD_FAILURE() << "unexpected message box: " << text;
      if ((type & MB_TYPEMASK) == MB_YESNO) answer = IDNO;
      if ((type & MB_TYPEMASK) == MB_OKCANCEL || (type & MB_TYPEMASK) == MB_YESNOCANCEL) answer = IDCANCEL;
    } else {
      ExpectedBox expected = m_expectedBoxes.front();
      m_expectedBoxes.pop_front();
      EXPECT_EQ(expected.text, text) << "message box text";
      answer = expected.answer;
    }
    m_boxes.push_back({text ? text : "", caption ? caption : "", type, answer});
    return answer;
  };
}

UiScript::~UiScript() {
  Verify();
  auto& hooks = hmi::ui::Hooks();
  hooks.modal = nullptr;
  hooks.messageBox = nullptr;
}

DialogScript& UiScript::Dialog(const char* name) {
  m_dialogs.emplace_back(name);
  return m_dialogs.back();
}

void UiScript::MessageBox(const char* text, int answer) { m_expectedBoxes.push_back({text, answer}); }

void UiScript::Verify() {
  for (const auto& script : m_dialogs) ADD_FAILURE() << "dialog " << script.Name() << " never opened";
  for (const auto& box : m_expectedBoxes) ADD_FAILURE() << "message box never shown: " << box.text;
  m_dialogs.clear();
  m_expectedBoxes.clear();
}

}  // namespace hmi::test
