// The update request of a Qt action (a menu item or a tool bar button): the
// update handler's answer shows on the action.
#pragma once

#include <QAction>

#include "platform/ui/cmdui.h"
#include "platform/ui/uitext.h"

namespace hmi::ui {

// The command id an action carries (0 for none).
UINT IdOf(const QAction* action);

class ActionCmdUI : public CCmdUI {
 public:
  explicit ActionCmdUI(QAction* action) : m_action(action) { m_nID = IdOf(action); }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    m_action->setEnabled(bOn);
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    m_action->setCheckable(true);
    m_action->setChecked(nCheck != 0);
  }
  void SetText(LPCTSTR text) override { m_action->setText(ToQt(text)); }

 private:
  QAction* m_action;
};

}  // namespace hmi::ui
