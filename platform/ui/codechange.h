// Changes a control makes for code, which raise no notifications: the
// control's signal handlers ask Running before they notify. A counter on the
// widget (not a signal blocker) keeps Qt's own views updating; a control with
// two kinds of quiet changes names a second counter.
#pragma once

#include <QPointer>
#include <QWidget>

namespace hmi::ui {

class CodeChange {
 public:
  explicit CodeChange(QWidget* widget, const char* counter = kProperty) : m_widget(widget), m_counter(counter) {
    if (m_widget) m_widget->setProperty(m_counter, m_widget->property(m_counter).toInt() + 1);
  }
  ~CodeChange() {
    if (m_widget) m_widget->setProperty(m_counter, m_widget->property(m_counter).toInt() - 1);
  }
  CodeChange(const CodeChange&) = delete;
  CodeChange& operator=(const CodeChange&) = delete;

  static bool Running(const QWidget* widget, const char* counter = kProperty) {
    return widget && widget->property(counter).toInt() > 0;
  }

 private:
  static constexpr const char* kProperty = "hmiCodeChange";
  QPointer<QWidget> m_widget;
  const char* m_counter;
};

}  // namespace hmi::ui
